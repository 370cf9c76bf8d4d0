// The drawing of a family's envelopes (telaio_inviluppo_<FAMIGLIA>.svg): for N, T and M, the
// largest and the smallest value along every member, both curves, with their peak values.
#pragma once

#include <ostream>

#include "solver/analysis/frame_analysis.h"

namespace orv::solver {

void WriteEnvelopeDrawing(const Analysis& analysis, const FamilyEnvelope& envelope,
                          std::ostream& out);

} // namespace orv::solver
