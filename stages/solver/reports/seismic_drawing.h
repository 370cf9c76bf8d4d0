// The drawings of the seismic analysis, each a document of its own: the first modes' shapes
// (telaio_modi.svg) and each design spectrum with the periods of its modes marked on it
// (telaio_spettro_<nome>.svg).
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "solver/analysis/frame_analysis.h"
#include "solver/reports/drawing_index.h"

namespace orv::solver {

// The drawings above, for the index page: telaio_modi.svg and telaio_spettro_<nome>.svg, their
// names taken from `names` like every other drawing's.
void AddSeismicDrawings(const Analysis& analysis, DrawingNames& names,
                        std::vector<DrawingFile>& drawings);

void WriteModeDrawing(const Analysis& analysis, std::ostream& out);

void WriteSpectrumDrawing(const Analysis& analysis, std::size_t spectrum, std::ostream& out);

} // namespace orv::solver
