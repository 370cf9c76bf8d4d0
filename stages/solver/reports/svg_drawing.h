// The drawing of the results (telaio.svg): the frame, deformed shapes and N, T, M diagrams.
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "solver/analysis/frame_analysis.h"
#include "solver/reports/report_tables.h"

namespace orv::solver {

// Above this many members the drawing leaves out numbers, labels and the N, T, M diagrams, and
// says so: it would be unreadable and slower to write than the solve.
inline constexpr std::size_t kDrawingDetailLimit = 2000;

// The frame with node and member numbers and supports, then for each case and combination the
// deformed shape at a stated scale and the N, T, M diagrams with each member's peak value.
void WriteDrawing(const Analysis& analysis, const std::vector<StateTable>& tables,
                  std::ostream& out);

} // namespace orv::solver
