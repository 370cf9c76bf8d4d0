// The solver's text files in the results directory: the report for a person (risultati.txt), the
// same numbers for spreadsheets (risultati.csv) and the working record of the solve (test9m.dat).
#pragma once

#include <ostream>
#include <vector>

#include "solver/analysis/frame_analysis.h"
#include "solver/reports/report_context.h"
#include "solver/reports/report_tables.h"

namespace orv::solver {

// The heading (program, date, model file, units), the run's warnings, the conventions, the
// model's echo, then the results of every case and combination.
void WriteTextReport(const ReportContext& context, const Analysis& analysis,
                     const std::vector<StateTable>& tables, std::ostream& out);

// Section UNITA, then SPOSTAMENTI, REAZIONI, SOLLECITAZIONI and ESTREMI, in the model's separator
// and decimal mark.
void WriteCsvReport(const ReportContext& context, const Analysis& analysis,
                    const std::vector<StateTable>& tables, std::ostream& out);

void WriteWorkRecord(const Analysis& analysis, std::ostream& out);

} // namespace orv::solver
