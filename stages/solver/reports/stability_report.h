// The stability checks in the reports: the section STABILITA of risultati.txt and of
// risultati.csv (combinazione;alfa_cr;verifica), and the drawing of each buckled shape
// (telaio_instabilita_<name>.svg). A model without checks writes none of them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "solver/analysis/frame_analysis.h"
#include "solver/reports/drawing_index.h"

namespace orv::solver {

// The code's verdict on alpha_cr: "ok" (>= 10), "secondo_ordine" (1 < alpha_cr < 10) or
// "instabile" (<= 1).
std::string StabilityVerdict(const StabilityCheck& check);

void WriteStabilityText(const Analysis& analysis, std::ostream& out);
void WriteStabilityCsv(const Analysis& analysis, std::ostream& out);

// The drawing of each check that has a buckled shape, named and listed like the others.
void AddBucklingDrawings(const Analysis& analysis, DrawingNames& names,
                         std::vector<DrawingFile>& drawings);
// The frame and its buckled shape, alpha_cr in the title.
void WriteBucklingDrawing(const Analysis& analysis, const StabilityCheck& check, std::ostream& out);

} // namespace orv::solver
