// Changes of temperature and couples inside a member against closed forms, and couples against
// the same frame with a node at the couple carrying it as a nodal moment.
#include "frame_fixture.h"

namespace orv::solver::testing {
namespace {

constexpr double kAlfa = 1.2e-5;
constexpr double kDepth = 0.4;

// With both ends clamped no section moves, so the stresses must cancel the free strain, kAlfa dTu
// = 3e-4, and the free curvature, kAlfa dTm / kDepth = 5.4e-4. The 0.6, 0.8 slope keeps the length
// at L and shows that N and M follow the member's axes.
TEST(Thermal, FixedFixedBeamTakesTheWholeFreeStrainAndCurvature) {
    const double L = 6.0, dTu = 25.0, dTm = 18.0;
    ModelBuilder b;
    b.Thermal(kAlfa, kDepth);
    b.Node(1, 0, 0).Node(2, 0.6 * L, 0.8 * L).Member(1, 1, 2);
    b.Support(1, 1, 1, 1).Support(2, 1, 1, 1);
    // Two separate load cases, read below as 0 and 1 in this order.
    b.Temperature("uniforme", 1, dTu, 0.0).Temperature("facce", 1, 0.0, dTm);
    const Analysis a = Solve(b);
    for (const double x : {0.0, 0.3 * L, L}) {
        const Actions uniform = Diagram(a, 1, 0).At(x);
        EXPECT_REL(uniform.N, -kEA * kAlfa * dTu);
        EXPECT_NEAR(uniform.M, 0.0, 1e-9);
        const Actions faces = Diagram(a, 1, 1).At(x);
        EXPECT_REL(faces.M, kEI * kAlfa * dTm / kDepth);
        EXPECT_NEAR(faces.N, 0.0, 1e-9);
        EXPECT_NEAR(faces.T, 0.0, 1e-9);
        EXPECT_NEAR(SectionAt(a, 1, x, 1).v, 0.0, 1e-15);
    }
    EXPECT_REL(Reaction(a, 2, 1)[kRz], kEI * kAlfa * dTm / kDepth);
}

// A statically determinate member deforms without reactions. Here the free curvature is -1.2e-5 *
// 30 / 0.4 = -9e-4, so the tip turns by -4.5e-3 and deflects by -9e-4 * 25 / 2 = -0.01125.
TEST(Thermal, CantileverTipMovesFreely) {
    const double L = 5.0, dTu = -12.0, dTm = 30.0;
    ModelBuilder b;
    b.Thermal(kAlfa, kDepth);
    b.Node(1, 0, 0).Node(2, L, 0).Member(1, 1, 2).Support(1, 1, 1, 1);
    b.Temperature("1", 1, dTu, dTm);
    const Analysis a = Solve(b);
    const double curvature = -kAlfa * dTm / kDepth;
    const auto tip = Displacement(a, 2);
    EXPECT_REL(tip[kUx], kAlfa * dTu * L);
    EXPECT_REL(tip[kUy], curvature * L * L / 2);
    EXPECT_REL(tip[kRz], curvature * L);
    // Under constant curvature the deflection grows as x^2 / 2, hence the 0.4^2 = 0.16; the axial
    // displacement grows linearly.
    EXPECT_REL(SectionAt(a, 1, 0.4 * L).v, curvature * 0.16 * L * L / 2);
    EXPECT_REL(SectionAt(a, 1, 0.4 * L).u, kAlfa * dTu * 0.4 * L);
    EXPECT_NEAR(Reaction(a, 1)[kRz], 0.0, 1e-9);
}

TEST(Thermal, ProppedCantileverTakesTheRedundantThroughTheHinge) {
    const double L = 4.0, dTm = 20.0;
    ModelBuilder b;
    b.Thermal(kAlfa, kDepth);
    b.Node(1, 0, 0).Node(2, L, 0).Member(1, 1, 2, false, true);
    // Node 2 is held against rotation, but the hinge at the member's j end keeps that restraint
    // from reaching the beam, so the support acts as a plain prop.
    b.Support(1, 1, 1, 1).Support(2, 0, 1, 1);
    b.Temperature("1", 1, 0.0, dTm);
    const Analysis a = Solve(b);
    // The prop's force brings back the free tip deflection curvature L^2 / 2.
    const double curvature = -kAlfa * dTm / kDepth;
    // The divisor is the tip deflection under a unit force, bending plus shear; leaving out L /
    // kGAs would give too large a prop force.
    const double prop = -curvature * L * L / 2 / (L * L * L / (3 * kEI) + L / kGAs);
    EXPECT_REL(Reaction(a, 2)[kUy], prop);
    EXPECT_REL(Diagram(a, 1).AtI().M, prop * L);
    EXPECT_NEAR(Diagram(a, 1).AtJ().M, 0.0, 1e-12);
}

TEST(Couple, MidSpanOfASimplySupportedBeam) {
    const double L = 5.0, C = 40.0;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, L, 0).Member(1, 1, 2).Support(1, 1, 1, 0).Support(2, 0, 1, 0);
    b.Couple("1", 1, C, L / 2);
    const Analysis a = Solve(b);
    EXPECT_REL(Reaction(a, 1)[kUy], C / L);
    EXPECT_REL(Reaction(a, 2)[kUy], -C / L);
    const MemberDiagram d = Diagram(a, 1);
    // The flag picks the side of the section: false just before the couple, true just after. The
    // reaction 40 / 5 = 8 raises M to 20 at mid-span, where the couple drops it to -20.
    EXPECT_REL(d.At(L / 2, false).M, C / 2);
    EXPECT_REL(d.At(L / 2, true).M, -C / 2);
    EXPECT_REL(d.At(0.2 * L).T, C / L);
    const auto ranges = d.Ranges();
    // Both extremes lie at the same section, so the ranges must take in both sides of the jump.
    EXPECT_REL(ranges[kBending].max.value, C / 2);
    EXPECT_REL(ranges[kBending].min.value, -C / 2);
    // Antisymmetric: the middle does not move.
    EXPECT_NEAR(SectionAt(a, 1, L / 2).v, 0.0, 1e-15);
}

// A couple at a inside member 1 against the member split at a, the couple on the node there.
struct CouplePlace {
    double share; // a / L
    bool hingeJ;
    // Holds the rotation of node 2, independently of the hinge at the member's end.
    bool clampedJ;
};

class CoupleAgainstNodalMoment : public ::testing::TestWithParam<CouplePlace> {};

TEST_P(CoupleAgainstNodalMoment, SameReactionsDisplacementsAndMoments) {
    const auto [share, hingeJ, clampedJ] = GetParam();
    const double L = 6.0, C = -25.0, a = share * L;
    const double c = 0.8, s = 0.6;
    ModelBuilder whole;
    whole.Node(1, 0, 0).Node(2, c * L, s * L).Member(1, 1, 2, false, hingeJ);
    whole.Support(1, 1, 1, 1).Support(2, 0, 1, clampedJ).Couple("1", 1, C, a);
    ModelBuilder split;
    // The end nodes keep the numbers 1 and 2 so that reactions compare directly; the added node 3
    // lies on the same line at distance a.
    split.Node(1, 0, 0).Node(3, c * a, s * a).Node(2, c * L, s * L);
    split.Member(1, 1, 3).Member(2, 3, 2, false, hingeJ);
    split.Support(1, 1, 1, 1).Support(2, 0, 1, clampedJ).NodalLoad("1", 3, 0, 0, C);
    const Analysis w = Solve(whole);
    const Analysis p = Solve(split);
    for (const int node : {1, 2}) {
        for (int k = 0; k < 3; ++k) {
            // The tolerance is scaled by the couple because some reactions are zero, such as the
            // one along the free X direction at node 2.
            EXPECT_NEAR(Reaction(w, node)[k], Reaction(p, node)[k], 1e-9 * std::abs(C))
                << node << " " << k;
        }
    }
    const SectionDisplacement at = SectionAt(w, 1, a);
    const auto node = Displacement(p, 3);
    // The node's displacements are global; projecting them on the member's normal (-s, c) gives
    // the transverse one.
    EXPECT_NEAR(at.v, -s * node[kUx] + c * node[kUy], 1e-15);
    EXPECT_NEAR(at.rz, node[kRz], 1e-15);
    // The moment before the couple belongs to the first half's j end and the one after it to the
    // second half's i end.
    EXPECT_NEAR(Diagram(w, 1).At(a, false).M, Diagram(p, 1).AtJ().M, 1e-9 * std::abs(C));
    EXPECT_NEAR(Diagram(w, 1).At(a, true).M, Diagram(p, 2).AtI().M, 1e-9 * std::abs(C));
    EXPECT_NEAR(Diagram(w, 1).AtJ().M, Diagram(p, 2).AtJ().M, 1e-9 * std::abs(C));
}

// The four places cover each combination of hinge and clamp at the j end, with the couple at a
// different share of the span in each.
INSTANTIATE_TEST_SUITE_P(Places, CoupleAgainstNodalMoment,
                         ::testing::Values(CouplePlace{0.2, false, true},
                                           CouplePlace{0.5, true, false},
                                           CouplePlace{0.85, false, false},
                                           CouplePlace{0.35, true, true}));

} // namespace
} // namespace orv::solver::testing
