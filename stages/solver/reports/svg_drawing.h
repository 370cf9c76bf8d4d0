// The drawing of one load case or combination (telaio_<name>.svg), one landscape page: the
// frame with its supports, hinges and the state's loads, the deformed shape, and the N, T, M
// diagrams with each member's end values and its extreme inside the span.
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "solver/analysis/frame_analysis.h"
#include "solver/reports/report_context.h"
#include "solver/reports/report_tables.h"

namespace orv::solver {

// Above this many members the drawing leaves out numbers, labels and the N, T, M diagrams, and
// says so: it would be unreadable and slower to write than the solve.
inline constexpr std::size_t kDrawingDetailLimit = 2000;

// The drawing of tables[table]'s state.
void WriteDrawing(const ReportContext& context, const Analysis& analysis,
                  const std::vector<StateTable>& tables, std::size_t table, std::ostream& out);

} // namespace orv::solver
