// The seismic analysis in the reports: the masses, the modes and each spectrum's parameters and
// effects in risultati.txt; the sections MODI and FORME_MODALI of risultati.csv, and the
// spectra's effects among the rows of its sections of results (seismic_csv.h). Nothing for a
// model without masses.
#pragma once

#include "model/block_writer.h"
#include "solver/analysis/frame_analysis.h"
#include "solver/reports/report_context.h"

namespace orv::solver {

void WriteSeismicText(const Analysis& analysis, const UnitNames& units, model::BlockWriter& out);

} // namespace orv::solver
