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
Analysis PortalWithCases() {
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
    Analysis a = Analyse(BuildFrame(m, model::NumberUnknowns(m)));
    a.envelopes = Envelopes(a);
    return a;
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
    const Analysis a = PortalWithCases();
    std::ostringstream out;
    WriteCsvReport(a, Tabulate(a), out);
    const std::string csv = out.str();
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

} // namespace
} // namespace orv::solver::testing
