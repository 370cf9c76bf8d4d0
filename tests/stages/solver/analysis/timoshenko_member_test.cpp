// The member on its own: stiffness, released ends and the displacements along it agree with
// each other for any load.
#include "frame_fixture.h"

namespace orv::solver::testing {
namespace {

SpanLoad MixedLoad() {
    SpanLoad load;
    load.pxI = 1.5;
    load.pxJ = -2.0;
    load.pyI = -4.0;
    load.pyJ = 3.0;
    load.points = {{0.8, 2.0, -7.0}, {2.6, -1.0, 5.0}};
    return load;
}

struct HingeCase {
    bool i;
    bool j;
};

class MemberTest : public ::testing::TestWithParam<HingeCase> {};

// Integrating the strains from the i end reaches exactly the j end's displacements, and the
// released moments are zero: end forces, fixed-end forces and condensation are one consistent
// solution of the beam.
TEST_P(MemberTest, DisplacementsAlongTheSpanReachTheOtherEnd) {
    const MemberProperties p{3.2, kEA, kEI, 1.0 / kGAs, GetParam().i, GetParam().j};
    const TimoshenkoMember member(p);
    Vector6 d;
    d << 1e-3, -2e-3, 4e-4, 3e-4, 1e-3, -6e-4;
    const SpanLoad load = MixedLoad();
    const Vector6 f = member.EndForces(d, load);
    const Vector6 ends = member.MemberEndDisplacements(d, load);
    if (p.hingeI) {
        EXPECT_EQ(f(kRotationI), 0.0);
    }
    if (p.hingeJ) {
        EXPECT_EQ(f(kRotationJ), 0.0);
    }
    // The clamped member with the recovered end rotations gives the same forces.
    const Vector6 clamped =
        ClampedStiffness(p) * ends +
        TimoshenkoMember({p.length, p.EA, p.EI, p.shearCompliance, false, false})
            .FixedEndForces(load);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(clamped(k), f(k), 1e-9 * f.cwiseAbs().maxCoeff());
    }
    const MemberDiagram diagram(p, load, f);
    const SectionDisplacement far = diagram.DisplacementAt(p.length, ends);
    EXPECT_REL(far.u, ends(3));
    EXPECT_REL(far.v, ends(4));
    EXPECT_REL(far.rz, ends(5));
    const SectionDisplacement near = diagram.DisplacementAt(0.0, ends);
    EXPECT_EQ(near.v, ends(1));
    // The j end's actions from the node agree with those carried along the span.
    const Actions fromJ = diagram.AtJ();
    const Actions alongSpan = diagram.At(p.length, false);
    EXPECT_NEAR(fromJ.M, alongSpan.M, 1e-9 * std::abs(f(2)) + 1e-12);
    EXPECT_REL(fromJ.T, alongSpan.T);
    EXPECT_REL(fromJ.N, alongSpan.N);
}

INSTANTIATE_TEST_SUITE_P(Hinges, MemberTest,
                         ::testing::Values(HingeCase{false, false}, HingeCase{true, false},
                                           HingeCase{false, true}, HingeCase{true, true}));

// Point loads listed in any order, some at one place: the breaks are the ends and each place
// once, in order, for a load with few points and for one with many.
TEST(MemberTest, BreaksAreTheLoadPlacesOnceInOrder) {
    const MemberProperties p{3.2, kEA, kEI, 1.0 / kGAs, false, false};
    SpanLoad few;
    few.points = {{2.6, 1.0, 0.0, 0.0}, {0.8, 0.0, 1.0, 0.0}};
    SpanLoad many;
    many.points = {{2.6, 1.0, 0.0, 0.0}, {0.8, 0.0, 1.0, 0.0}, {1.5, 0.0, 2.0, 0.0},
                   {0.8, 1.0, 0.0, 0.0}, {3.2, 0.0, 0.0, 1.0}, {0.4, 0.0, 0.0, -1.0}};
    const MemberDiagram fewDiagram(p, few, Vector6::Zero());
    const MemberDiagram manyDiagram(p, many, Vector6::Zero());
    const auto fewBreaks = fewDiagram.breaks();
    const auto manyBreaks = manyDiagram.breaks();
    EXPECT_EQ(std::vector<double>(fewBreaks.begin(), fewBreaks.end()),
              (std::vector<double>{0.0, 0.8, 2.6, 3.2}));
    EXPECT_EQ(std::vector<double>(manyBreaks.begin(), manyBreaks.end()),
              (std::vector<double>{0.0, 0.4, 0.8, 1.5, 2.6, 3.2}));
}

TEST(MemberTest, StiffnessIsSymmetricAndRigidMotionsAreFree) {
    const MemberProperties p{2.5, kEA, kEI, 1.0 / kGAs, false, true};
    const TimoshenkoMember member(p);
    const Matrix6 k = StiffnessToGlobal(member.stiffness(), 0.6, 0.8);
    EXPECT_NEAR((k - k.transpose()).cwiseAbs().maxCoeff(), 0.0, 1e-9 * k.cwiseAbs().maxCoeff());
    // Translation along X, along Y and a rotation about node i move no force.
    Vector6 tx, ty, rot;
    tx << 1, 0, 0, 1, 0, 0;
    ty << 0, 1, 0, 0, 1, 0;
    rot << 0, 0, 1, -0.8 * 2.5, 0.6 * 2.5, 1;
    for (const Vector6& rigid : {tx, ty, rot}) {
        EXPECT_NEAR((k * rigid).cwiseAbs().maxCoeff(), 0.0, 1e-9 * k.cwiseAbs().maxCoeff());
    }
}

} // namespace
} // namespace orv::solver::testing
