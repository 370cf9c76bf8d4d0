// The drawings of the seismic analysis, each a document of its own: the first modes' shapes
// (telaio_modi.svg) and each design spectrum with the periods of its modes marked on it
// (telaio_spettro_<nome>.svg).
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "solver/analysis/frame_analysis.h"

namespace orv::solver {

inline constexpr std::string_view kModeDrawing = "telaio_modi.svg";

// The file of a spectrum's drawing: its name with every character but letters, digits, "-" and
// "_" turned into "_", fit for any file system.
std::string SpectrumDrawingName(const std::string& spectrumName);

void WriteModeDrawing(const Analysis& analysis, std::ostream& out);

void WriteSpectrumDrawing(const Analysis& analysis, std::size_t spectrum, std::ostream& out);

} // namespace orv::solver
