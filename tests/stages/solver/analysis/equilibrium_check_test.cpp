// The equilibrium check measured against the state's own forces: exact solutions whose loads and
// reactions are all zero (or whose forces are all self-equilibrated) show a rounding-level error,
// not one of order one; P-Delta's states too.
#include <string>

#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "solver/analysis/stability.h"

namespace orv::solver::testing {
namespace {

struct ExactCase {
    std::string name;
    ModelBuilder model;
};

// Far from the origin, so that moments about it are large beside the frame's own.
constexpr double kX = 120.0, kY = 45.0, kSpan = 6.0;

ModelBuilder SimplySupportedBeam() {
    ModelBuilder b;
    b.Node(1, kX, kY).Node(2, kX + kSpan, kY).Member(1, 1, 2);
    b.Support(1, 1, 1, 0).Support(2, 0, 1, 0);
    return b;
}

std::vector<ExactCase> ExactCases() {
    std::vector<ExactCase> cases;
    // The roller settles: the beam turns as a rigid body, with no force anywhere.
    ModelBuilder settled = SimplySupportedBeam();
    settled.Settlement("cedimento", 2, 0, -0.02, 0);
    cases.push_back({"settlement of a statically determinate support", settled});
    // Equal and opposite couples at the ends: uniform bending, no reaction.
    ModelBuilder couples = SimplySupportedBeam();
    couples.NodalLoad("coppie", 1, 0, 0, 25.0).NodalLoad("coppie", 2, 0, 0, -25.0);
    cases.push_back({"two opposite couples", couples});
    // Both, and their combination.
    ModelBuilder both = SimplySupportedBeam();
    both.Settlement("cedimento", 2, 0, -0.02, 0);
    both.NodalLoad("coppie", 1, 0, 0, 25.0).NodalLoad("coppie", 2, 0, 0, -25.0);
    both.Combine("insieme", "cedimento", 1.3).Combine("insieme", "coppie", 1.5);
    cases.push_back({"their combination", both});
    // A change of temperature of a statically determinate beam: it lengthens and bends freely.
    ModelBuilder free = SimplySupportedBeam();
    free.Thermal(1.2e-5, 0.4).Temperature("termico", 1, 30.0, 15.0);
    cases.push_back({"temperature of a statically determinate beam", free});
    // Couples inside the member, equal and opposite: bending between them, no reaction.
    ModelBuilder inside = SimplySupportedBeam();
    inside.Couple("coppie interne", 1, 25.0, 1.5).Couple("coppie interne", 1, -25.0, 4.0);
    cases.push_back({"two opposite couples inside a member", inside});
    // A fixed portal whose beam is warmed, its top and its columns loaded: the temperature's
    // forces are all self-equilibrated, and P-Delta adds its couples.
    ModelBuilder portal;
    portal.Thermal(1.2e-5, 0.4);
    portal.Node(1, kX, kY).Node(2, kX, kY + 4).Node(3, kX + kSpan, kY + 4).Node(4, kX + kSpan, kY);
    portal.Member(1, 1, 2).Member(2, 2, 3).Member(3, 4, 3);
    portal.Support(1, 1, 1, 1).Support(4, 1, 1, 1);
    portal.Temperature("termico", 2, 20.0, 10.0);
    portal.NodalLoad("verticali", 2, 0, -1500, 0).NodalLoad("verticali", 3, 0, -1500, 0);
    portal.Couple("verticali", 2, 30.0, 2.0);
    portal.Combine("SLU", "termico", 1.2).Combine("SLU", "verticali", 1.3);
    portal.Stability("SLU", true);
    cases.push_back({"temperature of a fixed portal, with P-Delta", portal});
    return cases;
}

TEST(EquilibriumCheck, ExactSolutionsWithoutReactionsShowRoundingLevelErrors) {
    for (const ExactCase& c : ExactCases()) {
        Analysis a = Analyse(Build(c.model));
        CheckStability(a, c.model.model().stability);
        for (const LoadState& s : a.states) {
            EXPECT_GT(s.equilibrium.scale, 0.0) << c.name << ", " << s.name;
            EXPECT_LT(s.equilibrium.relativeError, 1e-12) << c.name << ", " << s.name;
        }
    }
}

} // namespace
} // namespace orv::solver::testing
