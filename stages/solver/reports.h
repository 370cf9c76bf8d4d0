// The solver's files in the results directory: the report for a person (risultati.txt), the
// same numbers for spreadsheets (risultati.csv), the drawing (telaio.svg) and the working record
// of the solve (test9m.dat).
#pragma once

#include <ostream>
#include <vector>

#include "solver/frame_analysis.h"
#include "solver/report_tables.h"

namespace orv::solver {

void WriteTextReport(const Analysis& analysis, const std::vector<StateTable>& tables,
                     std::ostream& out);

// Sections SPOSTAMENTI, REAZIONI, SOLLECITAZIONI and ESTREMI, in the model's separator and
// decimal mark.
void WriteCsvReport(const Analysis& analysis, const std::vector<StateTable>& tables,
                    std::ostream& out);

void WriteWorkRecord(const Analysis& analysis, std::ostream& out);

} // namespace orv::solver

namespace orv::solver {

// Above this many members the drawing leaves out numbers, labels and the N, T, M diagrams, and
// says so: it would be unreadable and slower to write than the solve.
inline constexpr std::size_t kDrawingDetailLimit = 2000;

// The frame with node and member numbers and supports, then for each case and combination the
// deformed shape at a stated scale and the N, T, M diagrams with each member's peak value.
void WriteDrawing(const Analysis& analysis, const std::vector<StateTable>& tables,
                  std::ostream& out);

} // namespace orv::solver
