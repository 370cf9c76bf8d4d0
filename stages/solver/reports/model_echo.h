// The model as the solver read it, at the head of the text report: nodes, members with their
// lengths, materials, sections, supports, springs, the loads of each case and the combinations,
// so that the report documents what was computed without the spreadsheet beside it.
#pragma once

#include "model/block_writer.h"
#include "solver/analysis/frame.h"
#include "solver/reports/report_context.h"

namespace orv::solver {

void WriteModelEcho(const ReportContext& context, const Frame& frame, model::BlockWriter& out);

} // namespace orv::solver
