// The preprocessor's checks and the solver agree on where a member ends and on which members are
// too short to be members, whatever the system: a model the checks pass is one the solver takes.
#include <string>

#include "frame_fixture.h"
#include "model/model_checks.h"
#include "model/spreadsheet_reader.h"
#include "model/unknown_numbering.h"

namespace orv::solver::testing {
namespace {

// A cantilever of the fixture's section and material from `start` to `end` ("x,y"), clamped at
// its start, with a force of 12 across it at distance `a` from the start.
std::string Cantilever(const std::string& start, const std::string& end, const std::string& a) {
    return "NODI\nid,x,y\n1," + start + "\n2," + end +
           "\nMATERIALI\nid,E,G\n1,200e6,80e6\nSEZIONI\nid,A,I,As\n1,0.01,2e-4,0.004\n"
           "ASTE\nid,nodo_i,nodo_j,materiale,sezione\n1,1,2,1,1\n"
           "VINCOLI\nnodo,ux,uy,rz\n1,1,1,1\n"
           "CARICHI_ASTE\nasta,tipo,direzione,q_i,a\n1,concentrato,locale,-12," +
           a + "\n";
}

struct Checked {
    model::Model model;
    std::string faults;
};

Checked Check(const std::string& text) {
    model::FaultList faults("telaio.csv");
    model::FaultList warnings("telaio.csv");
    const model::SpreadsheetRead read = model::ReadSpreadsheet(text, "telaio.csv", faults);
    model::CheckModel(read.model, read.places, faults, warnings);
    Checked checked{read.model, ""};
    for (const model::Fault& fault : faults.Kept()) {
        checked.faults += faults.Format(fault) + "\n";
    }
    return checked;
}

Frame BuildChecked(const model::Model& model) {
    return BuildFrame(model, model::NumberUnknowns(model));
}

// Why the solver refuses the model; empty when it takes it.
std::string Refusal(const model::Model& model) {
    try {
        BuildChecked(model);
    } catch (const ModelError& error) {
        return error.what();
    }
    return "";
}

struct EndCase {
    std::string k;        // the free end is at (k, k)
    std::string length;   // k sqrt(2), as the solver prints it
    std::string justPast; // the next double after it
};

// Lengths where std::hypot, which the checks used, fell a bit short of the solver's length (2.05
// on Linux and Windows, 3.8 on Windows) or a bit beyond it (0.86 on Windows).
const EndCase kEnds[] = {{"2.05", "2.899137802864845", "2.8991378028648453"},
                         {"3.8", "5.374011537017761", "5.374011537017762"},
                         {"0.86", "1.2162236636408617", "1.2162236636408619"}};

TEST(MemberLengthAgreement, PointLoadAtTheFarEndIsOnTheMemberForBothStages) {
    for (const EndCase& c : kEnds) {
        SCOPED_TRACE(c.length);
        const Checked checked = Check(Cantilever("0,0", c.k + "," + c.k, c.length));
        EXPECT_EQ(checked.faults, "");
        const Analysis a = Analyse(BuildChecked(checked.model));
        // P = 12 towards local -y at the tip of a member at 45 degrees, of length k sqrt(2).
        const double P = 12.0, L = std::stod(c.k) * std::sqrt(2.0), c45 = std::sqrt(0.5);
        const auto r = Reaction(a, 1);
        EXPECT_REL(r[kUx], -P * c45);
        EXPECT_REL(r[kUy], P * c45);
        EXPECT_REL(r[kRz], P * L);
        const auto u = Displacement(a, 2);
        EXPECT_REL(-c45 * u[kUx] + c45 * u[kUy], -(P * L * L * L / (3 * kEI) + P * L / kGAs));
    }
}

TEST(MemberLengthAgreement, PointLoadJustPastTheFarEndIsRefusedByBothStages) {
    for (const EndCase& c : kEnds) {
        SCOPED_TRACE(c.justPast);
        const Checked checked = Check(Cantilever("0,0", c.k + "," + c.k, c.justPast));
        EXPECT_NE(checked.faults.find("a = " + c.justPast +
                                      " cade oltre la fine dell'asta 1, lunga " + c.length),
                  std::string::npos)
            << checked.faults;
        EXPECT_NE(Refusal(checked.model).find("fuori dall'asta"), std::string::npos);
    }
}

// 1e-9 of the extent, about 1000 here, is about 1e-6.
TEST(MemberLengthAgreement, AMemberTheChecksCallZeroLengthTheSolverRefuses) {
    const struct {
        std::string end;
        bool sound;
    } cases[] = {{"1000.0000005,0", false}, {"1000.000002,0", true}, {"1000,0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        const Checked checked = Check(Cantilever("1000,0", c.end, "0"));
        EXPECT_EQ(checked.faults.find("lunghezza nulla") == std::string::npos, c.sound)
            << checked.faults;
        EXPECT_EQ(Refusal(checked.model).find("lunghezza nulla") == std::string::npos, c.sound)
            << Refusal(checked.model);
    }
}

} // namespace
} // namespace orv::solver::testing
