// The envelopes of the code's design combinations in the reports: one table per family in
// risultati.txt, sections INVILUPPO_SPOSTAMENTI_F, INVILUPPO_REAZIONI_F and
// INVILUPPO_SOLLECITAZIONI_F in risultati.csv (the drawings are envelope_drawing.h).
#pragma once

#include "model/block_writer.h"
#include "solver/analysis/frame_analysis.h"
#include "solver/reports/csv_writer.h"
#include "solver/reports/report_context.h"

namespace orv::solver {

void WriteEnvelopeText(const Analysis& analysis, const UnitNames& units, model::BlockWriter& out);
void WriteEnvelopeCsv(const Analysis& analysis, CsvWriter& csv);

} // namespace orv::solver
