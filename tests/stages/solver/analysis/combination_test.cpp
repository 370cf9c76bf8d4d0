// Combinations are the sums of their scaled cases: equal to solving the scaled loads together.
#include "frame_fixture.h"

namespace orv::solver::testing {
namespace {

using model::LoadDirection;

// A two-bay frame with every kind of load: split over two cases combined with factors g and q,
// or scaled by them and put in one case.
ModelBuilder Frame(bool together, double gFactor, double qFactor) {
    // When split, the loads go in at their plain size and the factors reach them only through the
    // combination SLU; together, the factors are already in the magnitudes. With 1.3 and 1.5 the
    // dead load of -8 to -12 becomes -10.4 to -15.6 in case E, and the point load of -20 becomes
    // -30.
    const double g = together ? gFactor : 1.0;
    const double q = together ? qFactor : 1.0;
    ModelBuilder b;
    b.Material(2, kE, kG, 25.0);
    b.Node(1, 0, 0).Node(2, 0, 3).Node(3, 4, 3).Node(4, 4, 0).Node(5, 9, 3).Node(6, 9, 0);
    b.Member(1, 1, 2, false, false, 1, 2).Member(2, 2, 3, false, false, 1, 2);
    b.Member(3, 4, 3, false, false, 1, 2).Member(4, 3, 5, false, true, 1, 2);
    b.Member(5, 6, 5);
    b.Support(1, 1, 1, 1).Support(4, 1, 1, 1).Support(6, 1, 1, 0).Spring(5, 1e4, 0, 0);
    const std::string dead = together ? "E" : "G";
    const std::string live = together ? "E" : "Q";
    b.SelfWeight(dead, g);
    b.Distributed(dead, 2, LoadDirection::kGlobalY, -8 * g, -12 * g);
    b.Point(live, 4, LoadDirection::kLocalY, -20 * q, 1.5);
    b.Distributed(live, 1, LoadDirection::kGlobalX, 3 * q, 1 * q);
    b.NodalLoad(live, 5, 6 * q, 0, 0);
    // An imposed displacement has to be scaled like a force, since the response is linear in it
    // too: with q = 1.5 the -0.002 becomes -0.003.
    b.Settlement(live, 6, 0, -0.002 * q, 0);
    if (!together) {
        b.Combine("SLU", "G", gFactor).Combine("SLU", "Q", qFactor);
    }
    return b;
}

TEST(Combination, EqualsTheScaledLoadsSolvedTogether) {
    const double g = 1.3, q = 1.5;
    const Analysis split = Solve(Frame(false, g, q));
    const Analysis whole = Solve(Frame(true, g, q));
    ASSERT_EQ(split.states.size(), 3u);
    // The states hold the load cases first and the combinations after them: 0 is G, 1 is Q, 2 is
    // SLU. The frame solved together is read at its state 0.
    const std::size_t comb = 2;
    EXPECT_TRUE(split.states[comb].combination);
    for (int node = 1; node <= 6; ++node) {
        for (int k = 0; k < 3; ++k) {
            const double d = Displacement(whole, node)[k];
            // The absolute term matters where the expected value is zero, as at a fixed support:
            // the relative term alone would then allow no difference.
            EXPECT_NEAR(Displacement(split, node, comb)[k], d, 1e-9 * std::abs(d) + 1e-18);
            const double r = Reaction(whole, node)[k];
            EXPECT_NEAR(Reaction(split, node, comb)[k], r, 1e-9 * std::abs(r) + 1e-12);
        }
    }
    for (int member = 1; member <= 5; ++member) {
        const MemberDiagram a = Diagram(split, member, comb);
        const MemberDiagram b = Diagram(whole, member);
        // The shortest members are 3 long, so 2.9 still lies inside all five; 1.5 is where the
        // point load sits on member 4.
        for (double x : {0.0, 0.7, 1.5, 2.9}) {
            EXPECT_NEAR(a.At(x).M, b.At(x).M, 1e-9 * std::abs(b.At(x).M) + 1e-9);
            EXPECT_NEAR(a.At(x).T, b.At(x).T, 1e-9 * std::abs(b.At(x).T) + 1e-9);
            EXPECT_NEAR(a.At(x).N, b.At(x).N, 1e-9 * std::abs(b.At(x).N) + 1e-9);
        }
        const auto ra = a.Ranges();
        const auto rb = b.Ranges();
        for (int kind = 0; kind < 3; ++kind) {
            EXPECT_NEAR(ra[kind].max.value, rb[kind].max.value,
                        1e-9 * std::abs(rb[kind].max.value) + 1e-9);
            EXPECT_NEAR(ra[kind].min.x, rb[kind].min.x, 1e-9);
        }
    }
    EXPECT_NEAR(split.states[comb].equilibrium.loads.fy, whole.states[0].equilibrium.loads.fy,
                1e-9 * std::abs(whole.states[0].equilibrium.loads.fy));
}

} // namespace
} // namespace orv::solver::testing
