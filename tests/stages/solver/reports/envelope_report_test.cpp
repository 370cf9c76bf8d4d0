// The envelopes of a portal frame in the reports: the sections and columns spreadsheets read, and
// a value worked out by hand from the cases' reactions.
#include "solver/reports/envelope_report.h"

#include <sstream>

#include "frame_fixture.h"
#include "solver/analysis/envelopes.h"
#include "solver/reports/reports.h"

namespace orv::solver::testing {
namespace {

using model::ActionType;
using model::LoadDirection;
using model::VariableCategory;

// A portal: G1 and G2 on the beam, an office floor's live load (B), snow, and wind that lifts
// the windward base (node 1).
model::Model PortalModel() {
    ModelBuilder b = Portal(kE);
    b.Distributed("G1", 2, LoadDirection::kGlobalY, -10, -10);
    b.Distributed("G2", 2, LoadDirection::kGlobalY, -6, -6);
    b.Distributed("Qb", 2, LoadDirection::kGlobalY, -9, -9);
    b.Distributed("neve", 2, LoadDirection::kGlobalY, -4, -4);
    model::Model m = b.model();
    m.caseActions = {{"vento", ActionType::kQ, VariableCategory::kWind, 0.6, 0.2, 0.0, 1.5, 0.0},
                     {"G1", ActionType::kG1, VariableCategory::kNone, 0, 0, 0, 1.3, 1.0},
                     {"G2", ActionType::kG2, VariableCategory::kNone, 0, 0, 0, 1.5, 0.8},
                     {"Qb", ActionType::kQ, VariableCategory::kB, 0.7, 0.5, 0.3, 1.5, 0.0},
                     {"neve", ActionType::kQ, VariableCategory::kSnow, 0.5, 0.2, 0.0, 1.5, 0.0}};
    m.units = {{"kN", "m"}};
    return m;
}

Analysis Solved(const model::Model& m) {
    Analysis a = Analyse(BuildFrame(m, model::NumberUnknowns(m)));
    a.envelopes = Envelopes(a);
    return a;
}

Analysis PortalWithCases() {
    return Solved(PortalModel());
}

// One of the reports of the portal, whole.
template <typename Write> std::string Report(Write write) {
    const model::Model m = PortalModel();
    const Analysis a = Solved(m);
    const model::PreprocessorNotes notes;
    const ReportContext context{m, notes, "01/02/2026 10:30:00"};
    std::ostringstream out;
    write(context, a, Tabulate(a), out);
    return out.str();
}

TEST(EnvelopeReport, TheLargestReactionIsTheCodesRuleWorkedByHand) {
    const Analysis a = PortalWithCases();
    const auto ry = [&](std::size_t state) { return a.states[state].reactions[0][kUy]; };
    // Cases in the order of the loads: vento, G1, G2, Qb, neve. The wind pulls node 1 down
    // (Ry < 0 there): it stays out; Qb leads, as it adds more leading than snow would.
    ASSERT_LT(ry(0), 0.0);
    const double byHand = 1.3 * ry(1) + 1.5 * ry(2) + 1.5 * ry(3) + 1.5 * 0.5 * ry(4);
    EXPECT_REL(a.envelopes[0].reactions[0][kUy].max.value, byHand);
    // The smallest: permanent favourable, every variable case that adds absent but the wind.
    const double least = 1.0 * ry(1) + 0.8 * ry(2) + 1.5 * ry(0);
    EXPECT_REL(a.envelopes[0].reactions[0][kUy].min.value, least);
}

TEST(EnvelopeReport, CsvSectionsAndColumnsPerFamily) {
    const std::string csv = Report(WriteCsvReport);
    for (const char* family : {"SLU", "RARA", "FREQUENTE", "QUASI_PERMANENTE"}) {
        const std::string f(family);
        for (const std::string& heading :
             {"INVILUPPO_SPOSTAMENTI_" + f + "\r\nnodo;ux_max;ux_min;uy_max;uy_min;rz_max;rz_min;",
              "INVILUPPO_REAZIONI_" + f + "\r\nnodo;Rx_max;Rx_min;Ry_max;Ry_min;Mz_max;Mz_min;",
              "INVILUPPO_SOLLECITAZIONI_" + f + "\r\nasta;N_max;N_min;T_max;T_min;M_max;M_min;"}) {
            EXPECT_NE(csv.find(heading), std::string::npos) << heading;
        }
    }
    // The generated combinations in the existing sections, by name.
    EXPECT_NE(csv.find("\r\nSLU 2 (Qb principale);1;"), std::string::npos);
    EXPECT_NE(csv.find("\r\nQUASI_PERMANENTE 1;2;"), std::string::npos);
}

// Titles with the units, numbers in fixed notation in the report's columns, as the other tables.
TEST(EnvelopeReport, TextTablesLikeTheOthers) {
    const std::string text = Report(WriteTextReport);
    for (const char* title :
         {"\nSPOSTAMENTI NODALI (ux, uy: m; rz: rad)\n",
          "\nREAZIONI VINCOLARI (Rx, Ry: kN; Mz: kN*m)\n",
          "\nSOLLECITAZIONI LUNGO LE ASTE (x: distanza dal nodo i) (N, T: kN; M: kN*m; x: m)\n"}) {
        EXPECT_NE(text.find(title), std::string::npos) << title;
    }
    // The generated combinations listed with their factors, their tables left to risultati.csv;
    // the kind of each case echoed.
    const std::size_t listed = text.find("\n  \"SLU 2 (Qb principale)\" = ");
    ASSERT_NE(listed, std::string::npos);
    EXPECT_NE(text.substr(listed, text.find('\n', listed + 1) - listed).find(" + 1.5 x \"Qb\" + "),
              std::string::npos);
    EXPECT_EQ(text.find("\nCOMBINAZIONE \"SLU 2"), std::string::npos);
    EXPECT_NE(text.find("\nCASO DI CARICO \"Qb\"\n"), std::string::npos);
    EXPECT_NE(text.find("\n                       Q             B           0.7           0.5"
                        "           0.3           1.5             0   \"Qb\"\n"),
              std::string::npos);
    const std::size_t envelopes = text.find("\nINVILUPPO SLU\n");
    ASSERT_NE(envelopes, std::string::npos);
    EXPECT_EQ(text.find("e+", envelopes), std::string::npos);
    EXPECT_EQ(text.find("e-", envelopes), std::string::npos);
    // The numbers end and the governing combinations start at the heading's columns in every row.
    const std::size_t table = text.find("\nREAZIONI VINCOLARI", envelopes);
    const std::size_t heading = text.find('\n', table + 1) + 1;
    const std::size_t column = text.find("   combinazione", heading) - heading;
    int rows = 0;
    for (std::size_t row = text.find('\n', heading) + 1; text.compare(row, 1, "\n") != 0;
         row = text.find('\n', row) + 1, ++rows) {
        const std::string line = text.substr(row, text.find('\n', row) - row);
        ASSERT_GT(line.size(), column + 3) << line;
        EXPECT_NE(line[column - 1], ' ') << line;
        EXPECT_EQ(line.substr(column, 4).find_first_not_of(' '), 3u) << line;
    }
    EXPECT_EQ(rows, 6); // two supports, three components each
}

} // namespace
} // namespace orv::solver::testing
