// The analysis against closed-form results of beam theory with shear deformation, to a relative
// 1e-9: exact members give exact answers, whatever the subdivision.
#include "frame_fixture.h"

namespace orv::solver::testing {
namespace {

using model::LoadDirection;

// Cantilever of length 5 along (c, s), clamped at node 1, with a force across it and one along
// it at the tip.
struct CantileverCase {
    // The direction cosines of the member. They also serve as its unit vector, so c * c + s * s
    // has to be 1.
    double c;
    double s;
};

class CantileverTest : public ::testing::TestWithParam<CantileverCase> {};

// The load is given in global axes and the displacements are turned back into local ones, so each
// direction must give the same local answer. For (0.6, 0.8) the force is (-0.8 * 12 + 0.6 * 30,
// 0.6 * 12 + 0.8 * 30) = (8.4, 31.2).
TEST_P(CantileverTest, TipLoadBendsShearsAndStretches) {
    const auto [c, s] = GetParam();
    const double L = 5.0, P = 12.0, Q = 30.0;
    ModelBuilder b;
    b.Node(1, 1.0, 2.0).Node(2, 1.0 + c * L, 2.0 + s * L).Member(1, 1, 2).Support(1, 1, 1, 1);
    // P across the member (along local y), Q along it.
    b.NodalLoad("1", 2, -s * P + c * Q, c * P + s * Q, 0.0);
    const Analysis a = Solve(b);
    const auto u = Displacement(a, 2);
    // Projections on the local axes: x runs along (c, s) and y along (-s, c). The rotation is the
    // same in both systems.
    const double across = -s * u[kUx] + c * u[kUy];
    const double along = c * u[kUx] + s * u[kUy];
    EXPECT_REL(across, P * L * L * L / (3 * kEI) + P * L / kGAs);
    EXPECT_REL(along, Q * L / kEA);
    EXPECT_REL(u[kRz], P * L * L / (2 * kEI));
    // This fixes the signs used throughout: a tip force towards +y gives a positive moment at the
    // clamp and a negative shear, so T is the slope of M along the member, and tension is
    // positive. The reaction moment turns against the load, hence -P * L.
    const Actions root = Diagram(a, 1).AtI();
    EXPECT_REL(root.M, P * L);
    EXPECT_REL(root.T, -P);
    EXPECT_REL(root.N, Q);
    const auto r = Reaction(a, 1);
    EXPECT_REL(r[kRz], -P * L);
}

INSTANTIATE_TEST_SUITE_P(Directions, CantileverTest,
                         ::testing::Values(CantileverCase{1.0, 0.0}, CantileverCase{0.6, 0.8},
                                           CantileverCase{-0.8, 0.6}, CantileverCase{0.0, -1.0}));

// By symmetry shear deformation leaves the end moments alone and adds only to the deflection. With
// these numbers M is -30 at the ends and +15 at midspan, and T is 30 at end i.
TEST(ClosedForm, FixedFixedBeamUnderUniformLoad) {
    const double L = 6.0, w = 10.0;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, L, 0).Member(1, 1, 2).Support(1, 1, 1, 1).Support(2, 1, 1, 1);
    b.Distributed("1", 1, LoadDirection::kLocalY, -w, -w);
    const Analysis a = Solve(b);
    const MemberDiagram d = Diagram(a, 1);
    EXPECT_REL(d.AtI().M, -w * L * L / 12);
    EXPECT_REL(d.AtJ().M, -w * L * L / 12);
    EXPECT_REL(d.AtI().T, w * L / 2);
    EXPECT_REL(Reaction(a, 2)[kUy], w * L / 2);
    const auto ranges = d.Ranges();
    EXPECT_REL(ranges[kBending].max.value, w * L * L / 24);
    EXPECT_REL(ranges[kBending].max.x, L / 2);
    EXPECT_REL(SectionAt(a, 1, L / 2).v,
               -(w * L * L * L * L / (384 * kEI) + w * L * L / (8 * kGAs)));
}

// Here midspan is a node with an unknown of its own, whereas on a single member the deflection is
// worked out inside the span; both have to give the same value.
TEST(ClosedForm, UniformLoadOnTwoHalvesGivesTheSameMidspan) {
    const double L = 6.0, w = 10.0;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, L / 2, 0).Node(3, L, 0).Member(1, 1, 2).Member(2, 2, 3);
    b.Support(1, 1, 1, 1).Support(3, 1, 1, 1);
    b.Distributed("1", 1, LoadDirection::kGlobalY, -w, -w)
        .Distributed("1", 2, LoadDirection::kGlobalY, -w, -w);
    const Analysis a = Solve(b);
    EXPECT_REL(Displacement(a, 2)[kUy],
               -(w * L * L * L * L / (384 * kEI) + w * L * L / (8 * kGAs)));
    // Symmetry makes the rotation zero, where a relative tolerance has no meaning, so the bound is
    // absolute.
    EXPECT_NEAR(Displacement(a, 2)[kRz], 0.0, 1e-15);
}

// Shear deformation does change this statically indeterminate reaction: without it the prop would
// carry 3 * w * L / 8 = 10.5, and with it the value moves towards w * L / 2 = 14.
TEST(ClosedForm, ProppedCantileverUnderUniformLoad) {
    const double L = 4.0, w = 7.0;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, L, 0).Member(1, 1, 2).Support(1, 1, 1, 1).Support(2, 0, 1, 0);
    b.Distributed("1", 1, LoadDirection::kLocalY, -w, -w);
    const Analysis a = Solve(b);
    // The prop's force closes the gap the cantilever's tip would open.
    const double prop = (w * L * L * L * L / (8 * kEI) + w * L * L / (2 * kGAs)) /
                        (L * L * L / (3 * kEI) + L / kGAs);
    EXPECT_REL(Reaction(a, 2)[kUy], prop);
    EXPECT_REL(Reaction(a, 1)[kUy], w * L - prop);
    EXPECT_REL(Reaction(a, 1)[kRz], w * L * L / 2 - prop * L);
    const auto ranges = Diagram(a, 1).Ranges();
    // The moment peaks where the shear vanishes, at prop / w from the prop: prop * prop / w less w
    // / 2 * (prop / w)^2 leaves prop * prop / (2 * w).
    EXPECT_REL(ranges[kBending].max.value, prop * prop / (2 * w));
    EXPECT_REL(ranges[kBending].max.x, L - prop / w);
    EXPECT_REL(ranges[kBending].min.value, -(w * L * L / 2 - prop * L));
    EXPECT_EQ(ranges[kBending].min.x, 0.0);
    EXPECT_REL(Displacement(a, 2)[kRz], -(w * L * L * L / (6 * kEI) - prop * L * L / (2 * kEI)));
}

// A portal of span 2l and height h under H/2 at each top corner. By antisymmetry the beam's
// middle carries only a vertical force X, found from the half frame by complementary energy.
struct PortalCase {
    // When set, the supports leave the rotation free and the columns are hinged at their bases as
    // well, so nothing gives those nodes rotational stiffness.
    bool pinnedBases;
};

class PortalTest : public ::testing::TestWithParam<PortalCase> {};

TEST_P(PortalTest, LateralLoad) {
    const double h = 4.0, l = 3.0, H = 20.0;
    // Beam section stiffer in bending, with its own shear area.
    const double Ib = 5e-4, Ab = 0.02, Asb = 0.006;
    const double EIb = kE * Ib, GAsb = kG * Asb;
    const bool pinned = GetParam().pinnedBases;
    ModelBuilder b;
    b.Section(2, Ab, Ib, Asb);
    b.Node(1, 0, 0).Node(2, 0, h).Node(3, 2 * l, h).Node(4, 2 * l, 0);
    b.Member(1, 1, 2, pinned, false).Member(2, 2, 3, false, false, 2).Member(3, 4, 3, pinned);
    b.Support(1, 1, 1, !pinned).Support(4, 1, 1, !pinned);
    // Half the load at each corner keeps the loading antisymmetric: both corners sway equally and
    // the beam has no axial force, as checked below.
    b.NodalLoad("1", 2, H / 2, 0, 0).NodalLoad("1", 3, H / 2, 0, 0);
    const Analysis a = Solve(b);

    double X = 0.0;
    double sway = 0.0;
    if (pinned) {
        // Pinned bases make X a matter of statics: moments about a base give H * h = X * 2 * l,
        // here 80 / 6 = 13.33. The sway adds column bending and shear to h times the rotation of
        // the column's top, which comes from the columns' change of length and from the beam's
        // bending and shear.
        X = H * h / (2 * l);
        sway = H / 2 * h * h * h / (3 * kEI) + H / 2 * h / kGAs + X * h * h / (l * kEA) +
               X * h * l * l / (3 * EIb) + X * h / GAsb;
    } else {
        // With clamped bases X makes the half frame's energy least. The numerator is the relative
        // movement that H / 2 causes at the cut, and the denominator the movement per unit X from
        // beam bending, beam shear, column bending and column stretching.
        X = H * l * h * h / (4 * kEI) /
            (l * l * l / (3 * EIb) + l / GAsb + l * l * h / kEI + h / kEA);
        sway = -X * l * h * h / (2 * kEI) + H / 2 * h * h * h / (3 * kEI) + H / 2 * h / kGAs;
    }
    EXPECT_REL(Displacement(a, 2)[kUx], sway);
    EXPECT_REL(Displacement(a, 3)[kUx], sway);
    // The overturning moment pulls the loaded side's column up, so its base holds it down and the
    // column is in tension, while the other base pushes up by the same X.
    EXPECT_REL(Reaction(a, 1)[kUy], -X);
    EXPECT_REL(Reaction(a, 4)[kUy], X);
    EXPECT_REL(Reaction(a, 1)[kUx], -H / 2);
    const MemberDiagram column = Diagram(a, 1);
    EXPECT_REL(column.AtJ().M, X * l);
    EXPECT_REL(column.AtI().N, X);
    if (pinned) {
        EXPECT_EQ(column.AtI().M, 0.0);
        // A rotation that neither a member nor a support holds gets no equation; numbering it
        // would put a zero row in the stiffness matrix.
        EXPECT_EQ(a.frame.nodes[NodeIndex(a, 1)].equation[kRz], kUndefined);
    } else {
        EXPECT_REL(column.AtI().M, X * l - H * h / 2);
    }
    const MemberDiagram beam = Diagram(a, 2);
    EXPECT_REL(beam.AtI().M, X * l);
    EXPECT_REL(beam.AtI().T, -X);
    // The expected value is zero, so the tolerance is scaled by the beam's end moment instead.
    EXPECT_NEAR(beam.At(l).M, 0.0, 1e-9 * X * l);
    EXPECT_NEAR(beam.AtI().N, 0.0, 1e-9 * H);
}

INSTANTIATE_TEST_SUITE_P(Bases, PortalTest, ::testing::Values(PortalCase{false}, PortalCase{true}));

TEST(ClosedForm, TrapezoidalLoadOnCantilever) {
    const double L = 3.0, qi = 2.0, qj = 5.0;
    // The same load on a member drawn from the clamp and on one drawn towards it.
    for (bool fromClamp : {true, false}) {
        ModelBuilder b;
        b.Node(1, 0, 0).Node(2, L, 0).Support(1, 1, 1, 1);
        if (fromClamp) {
            b.Member(1, 1, 2).Distributed("1", 1, LoadDirection::kGlobalY, -qi, -qj);
        } else {
            // The intensities change places because the member's end i is now the tip. Their sign
            // stays, since the direction is global; a local load would have turned over with the
            // member.
            b.Member(1, 2, 1).Distributed("1", 1, LoadDirection::kGlobalY, -qj, -qi);
        }
        const Analysis a = Solve(b);
        // Uniform qi plus a triangle rising to qj - qi at the tip.
        const double tri = qj - qi;
        // The triangle's shear term is the integral of its shear force, tri * L * L / 3. Its
        // resultant tri * L / 2 acts at 2 * L / 3, so the clamp's moment is 9 + 9 = 18 and its
        // force 10.5.
        const double deflection = qi * L * L * L * L / (8 * kEI) + qi * L * L / (2 * kGAs) +
                                  tri * 11 * L * L * L * L / (120 * kEI) + tri * L * L / (3 * kGAs);
        EXPECT_REL(Displacement(a, 2)[kUy], -deflection);
        EXPECT_REL(Reaction(a, 1)[kUy], (qi + qj) / 2 * L);
        EXPECT_REL(Reaction(a, 1)[kRz], qi * L * L / 2 + tri * L * L / 3);
    }
}

TEST(ClosedForm, TriangularLoadOnFixedFixedBeamWithoutShearDeformation) {
    const double L = 5.0, w = 9.0;
    ModelBuilder b;
    // The zero shear area leaves shear deformation out. The fractions below hold only then, as
    // shear would shift moment between the ends under a load that is not symmetric.
    b.Section(2, kA, kI, 0.0);
    b.Node(1, 0, 0).Node(2, L, 0).Member(1, 1, 2, false, false, 2);
    b.Support(1, 1, 1, 1).Support(2, 1, 1, 1);
    b.Distributed("1", 1, LoadDirection::kLocalY, 0.0, -w);
    const Analysis a = Solve(b);
    EXPECT_REL(Reaction(a, 1)[kRz], w * L * L / 30);
    EXPECT_REL(Reaction(a, 2)[kRz], -w * L * L / 20);
    // The two forces are 6.75 and 15.75, which add up to the whole load w * L / 2 = 22.5.
    EXPECT_REL(Reaction(a, 1)[kUy], 3 * w * L / 20);
    EXPECT_REL(Reaction(a, 2)[kUy], 7 * w * L / 20);
}

TEST(ClosedForm, GlobalLoadOnInclinedMemberIsPerUnitLengthOfTheMember) {
    const double c = 0.6, s = 0.8, L = 5.0, q = 4.0;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, c * L, s * L).Member(1, 1, 2).Support(1, 1, 1, 1);
    b.Distributed("1", 1, LoadDirection::kGlobalY, -q, -q);
    b.Distributed("2", 1, LoadDirection::kGlobalX, q, q);
    const Analysis a = Solve(b);
    // The load is q times the true length, 4 * 5 = 20, not times the horizontal projection, which
    // would give 12. Its moment has the projected lever arm c * L / 2 = 1.5, and the horizontal
    // load of the second case has the arm s * L / 2 = 2.
    EXPECT_REL(Reaction(a, 1, 0)[kUy], q * L);
    EXPECT_REL(Reaction(a, 1, 0)[kRz], q * L * c * L / 2);
    EXPECT_REL(Reaction(a, 1, 1)[kUx], -q * L);
    EXPECT_REL(Reaction(a, 1, 1)[kRz], q * L * s * L / 2);
}

// The check sums the loads and the reactions with their moments about the origin.
TEST(ClosedForm, EquilibriumCheckSumsLoadsAndReactions) {
    const double L = 4.0, P = 3.0, M = 5.0, w = 2.0;
    ModelBuilder b;
    b.Node(1, 1, 2).Node(2, 1 + L, 2).Member(1, 1, 2).Support(1, 1, 1, 1);
    b.NodalLoad("1", 2, P, -P, M).Distributed("1", 1, LoadDirection::kLocalY, -w, -w);
    const Analysis a = Solve(b);
    const EquilibriumCheck& e = a.states[0].equilibrium;
    EXPECT_REL(e.loads.fx, P);
    EXPECT_REL(e.loads.fy, -P - w * L);
    // Moments are x * Fy - y * Fx about the origin, plus the applied couple: 5 - 5 * 3 - 2 * 3 - 8
    // * 3 = -40. Node 1 is placed away from the origin so that a wrong reference point would show.
    EXPECT_REL(e.loads.mz, M + (1 + L) * -P - 2 * P - w * L * (1 + L / 2));
    EXPECT_REL(e.reactions.fy, P + w * L);
    EXPECT_REL(e.reactions.mz, -e.loads.mz);
}

TEST(ClosedForm, PointLoadInsideSimplySupportedSpan) {
    const double L = 6.0, P = 15.0, x = 2.0, y = L - x;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, L, 0).Member(1, 1, 2).Support(1, 1, 1, 0).Support(2, 0, 1, 0);
    b.Point("1", 1, LoadDirection::kLocalY, -P, x);
    const Analysis a = Solve(b);
    EXPECT_REL(SectionAt(a, 1, x).v, -(P * x * x * y * y / (3 * kEI * L) + P * x * y / (L * kGAs)));
    const MemberDiagram d = Diagram(a, 1);
    const auto ranges = d.Ranges();
    EXPECT_REL(ranges[kBending].max.value, P * x * y / L);
    // Compared exactly: the moment diagram has its kink at the load, so the peak must be reported
    // at the load's own position.
    EXPECT_EQ(ranges[kBending].max.x, x);
    // The shear jumps by P at the load, so the flag picks the side: false gives the value just
    // before it, 15 * 4 / 6 = 10, and true the value just after, -5.
    EXPECT_REL(d.At(x, false).T, P * y / L);
    EXPECT_REL(d.At(x, true).T, -P * x / L);
    EXPECT_REL(ranges[kShear].min.value, -P * x / L);
    // End rotations, from the conjugate beam: shear does not turn the ends.
    EXPECT_REL(Displacement(a, 1)[kRz], -P * x * y * (L + y) / (6 * kEI * L));
}

// One member with a point load inside against two members meeting at the load's place with
// the load on their shared node: equal end forces and equal deflection under the load.
TEST(ClosedForm, PointLoadInsideClampedSpanMatchesASplitMember) {
    const double L = 6.0, P = 15.0, x = 2.5;
    ModelBuilder one;
    one.Node(1, 0, 0).Node(2, L, 0).Member(1, 1, 2).Support(1, 1, 1, 1).Support(2, 1, 1, 1);
    one.Point("1", 1, LoadDirection::kLocalY, -P, x);
    one.Point("1", 1, LoadDirection::kLocalX, P / 2, x);
    ModelBuilder two;
    two.Node(1, 0, 0).Node(2, L, 0).Node(3, x, 0).Member(1, 1, 3).Member(2, 3, 2);
    two.Support(1, 1, 1, 1).Support(2, 1, 1, 1).NodalLoad("1", 3, P / 2, -P, 0);
    const Analysis a = Solve(one);
    const Analysis b = Solve(two);
    // Only nodes 1 and 2 are in both models, at the same places; node 3 exists in the split one
    // alone and is compared with the section at x.
    for (int node : {1, 2}) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_REL(Reaction(a, node)[k], Reaction(b, node)[k]);
        }
    }
    EXPECT_REL(SectionAt(a, 1, x).v, Displacement(b, 3)[kUy]);
    EXPECT_REL(SectionAt(a, 1, x).u, Displacement(b, 3)[kUx]);
    EXPECT_REL(SectionAt(a, 1, x).rz, Displacement(b, 3)[kRz]);
    // Closed form of the clamped beam with shear: the end moment.
    const double y = L - x, phi = 12 * kEI / (kGAs * L * L);
    // phi compares bending with shear flexibility. At phi = 0 the formula falls back to the
    // familiar P * x * y * y / (L * L), here about 12.76.
    EXPECT_REL(Reaction(a, 1)[kRz], P * x * y / (L * L) * (y + phi * L / 2) / (1 + phi));
}

TEST(ClosedForm, SettlementOfAProp) {
    const double L = 4.0, settlement = -0.01;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, L, 0).Member(1, 1, 2).Support(1, 1, 1, 1).Support(2, 0, 1, 0);
    b.Settlement("1", 2, 0, settlement, 0);
    const Analysis a = Solve(b);
    // The prescribed movement divided by the cantilever's tip flexibility. It is negative as the
    // settlement is: the support pulls the tip down, and the moment at the clamp is negative too.
    const double force = settlement / (L * L * L / (3 * kEI) + L / kGAs);
    EXPECT_REL(Displacement(a, 2)[kUy], settlement);
    EXPECT_REL(Reaction(a, 2)[kUy], force);
    EXPECT_REL(Reaction(a, 1)[kRz], -force * L);
    EXPECT_REL(Diagram(a, 1).AtI().M, force * L);
}

TEST(ClosedForm, SpringUnderACantileverTip) {
    const double L = 3.0, P = 10.0, k = 5000.0;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, L, 0).Member(1, 1, 2).Support(1, 1, 1, 1).Spring(2, 0, k, 0);
    b.NodalLoad("1", 2, 0, -P, 0);
    const Analysis a = Solve(b);
    const double flexibility = L * L * L / (3 * kEI) + L / kGAs;
    // The spring and the cantilever share the tip's movement, so their stiffnesses add. The
    // spring's force counts as the node's reaction, and with the clamp's it makes up P.
    const double v = -P / (k + 1 / flexibility);
    EXPECT_REL(Displacement(a, 2)[kUy], v);
    EXPECT_REL(Reaction(a, 2)[kUy], -k * v);
    EXPECT_REL(Reaction(a, 1)[kUy], P + k * v);
}

TEST(ClosedForm, RotationalSpringAtTheBase) {
    const double L = 3.0, P = 10.0, kr = 2e4;
    ModelBuilder b;
    // The support holds only the translations, so the spring alone keeps the member from turning.
    // It yields by P * L / kr = 0.0015, which lowers the tip by a further 0.0045.
    b.Node(1, 0, 0).Node(2, L, 0).Member(1, 1, 2).Support(1, 1, 1, 0).Spring(1, 0, 0, kr);
    b.NodalLoad("1", 2, 0, -P, 0);
    const Analysis a = Solve(b);
    EXPECT_REL(Displacement(a, 1)[kRz], -P * L / kr);
    EXPECT_REL(Displacement(a, 2)[kUy],
               -(P * L * L * L / (3 * kEI) + P * L / kGAs + P * L * L / kr));
    EXPECT_REL(Reaction(a, 1)[kRz], P * L);
}

TEST(ClosedForm, SelfWeightOfAnInclinedCantilever) {
    const double c = 0.8, s = 0.6, L = 5.0, gamma = 78.5;
    ModelBuilder b;
    b.Material(2, kE, kG, gamma);
    b.Node(1, 0, 0).Node(2, c * L, s * L).Member(1, 1, 2, false, false, 1, 2);
    b.Support(1, 1, 1, 1).SelfWeight("g", 1.5);
    const Analysis a = Solve(b);
    // Weight per unit of true length, times the load case's factor of 1.5. It acts vertically, so
    // its arm about the clamp is half the horizontal projection, c * L / 2 = 2.
    const double w = gamma * kA * 1.5;
    EXPECT_REL(Reaction(a, 1)[kUy], w * L);
    EXPECT_REL(Reaction(a, 1)[kRz], w * L * c * L / 2);
}

} // namespace
} // namespace orv::solver::testing
