// The equilibrium check measured against the state's own forces: exact solutions whose loads and
// reactions are all zero show a rounding-level error, not one of order one.
#include <string>

#include <gtest/gtest.h>

#include "frame_fixture.h"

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
    return cases;
}

TEST(EquilibriumCheck, ExactSolutionsWithoutReactionsShowRoundingLevelErrors) {
    for (const ExactCase& c : ExactCases()) {
        const Analysis a = Analyse(Build(c.model));
        for (const LoadState& s : a.states) {
            EXPECT_GT(s.equilibrium.scale, 0.0) << c.name << ", " << s.name;
            EXPECT_LT(s.equilibrium.relativeError, 1e-12) << c.name << ", " << s.name;
        }
    }
}

} // namespace
} // namespace orv::solver::testing
