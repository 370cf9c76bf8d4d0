// The member under an axial force and the critical load multiplier against closed forms, each
// column entered as one member; a portal's sway against a dense solve of the same matrices.
#include <Eigen/Eigenvalues>

#include "frame_fixture.h"
#include "solver/analysis/buckling.h"
#include "solver/analysis/geometric_stiffness.h"
#include "solver/analysis/held_member_buckling.h"

namespace orv::solver::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;

MemberProperties Member(double shearCompliance, bool hingeI, bool hingeJ) {
    return {3.5, kEA, kEI, shearCompliance, hingeI, hingeJ};
}

class MemberUnderAxialForce : public ::testing::TestWithParam<std::tuple<bool, bool, bool>> {};

TEST_P(MemberUnderAxialForce, IsTheFirstOrderMemberAtZeroAndChangesAsItsGeometricStiffness) {
    const auto [shear, hingeI, hingeJ] = GetParam();
    const MemberProperties p = Member(shear ? 1.0 / kGAs : 0.0, hingeI, hingeJ);
    const Matrix6 first = TimoshenkoMember(p).stiffness();
    EXPECT_LT((StiffnessUnderAxialForce(p, 0.0) - first).norm(), 1e-12 * first.norm());
    // Central differences about zero, the force small enough to stay in the series and large
    // enough to leave the closed forms on either side.
    const double Pe = kPi * kPi * kEI / (p.length * p.length);
    const Matrix6 kg = GeometricStiffness(p);
    Vector6 d;
    d << 0.3, -0.2, 0.05, 0.1, 0.4, -0.07;
    for (const double N : {-0.7 * Pe, -0.01 * Pe, 0.5 * Pe}) {
        const double energy = d.dot(StiffnessUnderAxialForce(p, N) * d);
        EXPECT_NEAR(EnergyUnderAxialForce(p, N, d), energy, 1e-12 * std::abs(energy)) << N;
    }
    for (const double dN : {1e-3 * Pe, 0.02 * Pe}) {
        const Matrix6 slope =
            (StiffnessUnderAxialForce(p, dN) - StiffnessUnderAxialForce(p, -dN)) / (2 * dN);
        EXPECT_LT((slope - kg).norm(), (0.5 * (dN / Pe) * (dN / Pe) + 1e-9) * kg.norm()) << dN;
    }
}

INSTANTIATE_TEST_SUITE_P(ShearAndHinges, MemberUnderAxialForce,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(),
                                            ::testing::Bool()));

TEST(MemberUnderAxialForce, EulerGeometricStiffnessIsTheConsistentOne) {
    const MemberProperties p = Member(0.0, false, false);
    const double L = p.length;
    Eigen::Matrix4d expected;
    expected << 36, 3 * L, -36, 3 * L, 3 * L, 4 * L * L, -3 * L, -L * L, -36, -3 * L, 36, -3 * L,
        3 * L, -L * L, -3 * L, 4 * L * L;
    expected /= 30 * L;
    const Matrix6 kg = GeometricStiffness(p);
    const int at[4] = {1, 2, 4, 5};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(kg(at[r], at[c]), expected(r, c), 1e-12) << r << " " << c;
        }
    }
}

// One column of height 4 along Y, base at node 1, load P down at the top.
struct ColumnCase {
    const char* name;
    bool shear;
    bool pinned; // pin at the base and a roller at the top, else a cantilever
    double tolerance;
};

class ColumnBuckling : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnBuckling, CriticalMultiplierIsTheClosedForm) {
    const ColumnCase c = GetParam();
    const double H = 4.0, P = 1000.0;
    ModelBuilder b;
    b.Section(2, kA, kI, c.shear ? kAs : 0.0);
    b.Node(1, 0, 0).Node(2, 0, H).Member(1, 1, 2, false, false, 2);
    b.Support(1, 1, 1, !c.pinned);
    if (c.pinned) {
        b.Support(2, 1, 0, 0);
    }
    b.NodalLoad("1", 2, 0, -P, 0);
    const Analysis a = Solve(b);
    const CriticalMultiplier cr = FindCriticalMultiplier(a.frame, AxialForces(a.states[0]));
    const double effective = c.pinned ? H : 2 * H;
    const double Pe = kPi * kPi * kEI / (effective * effective);
    const double Pcr = c.shear ? Pe / (1 + Pe / kGAs) : Pe;
    ASSERT_TRUE(cr.compressed);
    EXPECT_NEAR(cr.alpha, Pcr / P, c.tolerance * Pcr / P) << c.name;
    // The shape: a cantilever's top sways, normalised to one.
    if (!c.pinned) {
        EXPECT_NEAR(std::abs(cr.shape[NodeIndex(a, 2)][kUx]), 1.0, 1e-12) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, ColumnBuckling,
                         ::testing::Values(ColumnCase{"cantilever", false, false, 1e-6},
                                           ColumnCase{"cantilever, Engesser", true, false, 1e-4},
                                           ColumnCase{"pin-ended", false, true, 1e-6},
                                           ColumnCase{"pin-ended, Engesser", true, true, 1e-4}));

TEST(Buckling, AMemberHingedAtBothEndsBucklesAloneBetweenThem) {
    const double H = 4.0, P = 1000.0;
    ModelBuilder b;
    // A propped cantilever beside it holds the top sideways.
    b.Node(1, 0, 0).Node(2, 0, H).Node(3, 3, 0);
    b.Member(1, 1, 2, true, true).Member(2, 3, 2);
    b.Support(1, 1, 1, 0).Support(3, 1, 1, 1);
    b.NodalLoad("1", 2, 0, -P, 0);
    const Analysis a = Solve(b);
    const CriticalMultiplier cr = FindCriticalMultiplier(a.frame, AxialForces(a.states[0]));
    const double Pe = kPi * kPi * kEI / (H * H);
    const double N = -AxialForces(a.states[0])[MemberIndex(a, 1)];
    ASSERT_TRUE(cr.compressed);
    EXPECT_NEAR(cr.alpha, Pe / (1 + Pe / kGAs) / N, 1e-12 * Pe / N);
    EXPECT_EQ(cr.member, static_cast<int>(MemberIndex(a, 1)));
}

TEST(Buckling, PortalSwayAgainstADenseSolveOfTheSameMatrices) {
    ModelBuilder b = Portal(kE);
    b.NodalLoad("vento", 2, 0, -500, 0).NodalLoad("vento", 3, 0, -500, 0);
    const Analysis a = Solve(b);
    const std::vector<double> N = AxialForces(a.states[0]);
    const CriticalMultiplier cr = FindCriticalMultiplier(a.frame, N);
    const StabilityMatrices m = AssembleStabilityMatrices(a.frame, N);
    const Eigen::MatrixXd K = Eigen::MatrixXd(m.stiffness).selfadjointView<Eigen::Upper>();
    const Eigen::MatrixXd KG = Eigen::MatrixXd(m.geometric).selfadjointView<Eigen::Upper>();
    // -KG phi = (1 / alpha) K phi: the largest 1 / alpha.
    Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> dense(-KG, K);
    const double linear = 1.0 / dense.eigenvalues().maxCoeff();
    EXPECT_NEAR(cr.linearAlpha, linear, 1e-9 * linear);
    // The exact members: K(alpha) singular at alpha_cr, positive definite a little before.
    const auto smallest = [&](double alpha) {
        const Eigen::MatrixXd T =
            Eigen::MatrixXd(StiffnessUnderAxialForces(a.frame, m.stiffness, N, alpha))
                .selfadjointView<Eigen::Upper>();
        return Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(T).eigenvalues();
    };
    EXPECT_LT(std::abs(smallest(cr.alpha)(0)), 1e-9 * smallest(cr.alpha).maxCoeff());
    EXPECT_GT(smallest(0.999 * cr.alpha)(0), 0.0);
    EXPECT_LT(cr.alpha, linear);
    EXPECT_GT(cr.alpha, 0.97 * linear);
    // It sways: both tops move the same way by nearly as much.
    const auto left = cr.shape[NodeIndex(a, 2)];
    const auto right = cr.shape[NodeIndex(a, 3)];
    EXPECT_NEAR(std::max(std::abs(left[kUx]), std::abs(right[kUx])), 1.0, 1e-12);
    EXPECT_NEAR(right[kUx], left[kUx], 1e-3);
}

TEST(Buckling, NoCompressionNoMultiplier) {
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, -4).Member(1, 1, 2).Support(1, 1, 1, 1);
    b.NodalLoad("1", 2, 3, -100, 0);
    const Analysis a = Solve(b);
    const CriticalMultiplier cr = FindCriticalMultiplier(a.frame, AxialForces(a.states[0]));
    EXPECT_FALSE(cr.compressed);
    EXPECT_TRUE(std::isinf(cr.alpha));
}

// The critical compressions of a member alone, its ends held, in u = L sqrt(P / EI) without
// shear: clamped at both ends 2 pi and the roots of tan(u / 2) = u / 2 by turns, one end free to
// turn the roots of tan u = u, both ends free to turn Euler's multiples of pi.
struct HeldMemberCase {
    const char* name;
    bool hingeI;
    bool hingeJ;
    std::vector<double> roots;
};

class HeldMemberModes : public ::testing::TestWithParam<HeldMemberCase> {};

TEST_P(HeldMemberModes, AreCountedBelowEachCompressionInTurn) {
    const HeldMemberCase c = GetParam();
    const MemberProperties p = Member(0.0, c.hingeI, c.hingeJ);
    const auto compression = [&](double u) { return u * u * kEI / (p.length * p.length); };
    EXPECT_NEAR(HeldEndsCriticalCompression(p), compression(c.roots[0]),
                1e-12 * compression(c.roots[0]))
        << c.name;
    EXPECT_EQ(HeldEndsModesBelow(p, 0.5 * compression(c.roots[0])), 0) << c.name;
    EXPECT_EQ(HeldEndsModesBelow(p, -0.5 * compression(c.roots[0])), 0) << c.name;
    for (std::size_t k = 0; k < c.roots.size(); ++k) {
        const double P = compression(c.roots[k]);
        EXPECT_EQ(HeldEndsModesBelow(p, -(1 - 1e-6) * P), static_cast<int>(k)) << c.name << k;
        EXPECT_EQ(HeldEndsModesBelow(p, -(1 + 1e-6) * P), static_cast<int>(k + 1)) << c.name << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hinges, HeldMemberModes,
    ::testing::Values(
        HeldMemberCase{"clamped",
                       false,
                       false,
                       {2 * kPi, 8.986818915818128, 4 * kPi, 15.450503673875414, 6 * kPi}},
        HeldMemberCase{
            "hinge at i", true, false, {4.493409457909064, 7.725251836937707, 10.904121659428899}},
        HeldMemberCase{"hinge at j", false, true, {4.493409457909064}},
        HeldMemberCase{"hinged", true, true, {kPi, 2 * kPi, 3 * kPi}}));

// A column clamped at the base, its top held from turning and loaded down: held sideways too,
// it buckles between its ends, which do not move, at 4 pi^2 EI / H^2; free to sway, the frame
// buckles first at pi^2 EI / H^2. Engesser's shear in both.
struct HeldColumnCase {
    const char* name;
    bool shear;
    bool held;
};

class HeldColumn : public ::testing::TestWithParam<HeldColumnCase> {};

TEST_P(HeldColumn, CriticalMultiplierIsTheClosedForm) {
    const HeldColumnCase c = GetParam();
    const double H = 4.0, P = 1000.0;
    ModelBuilder b;
    b.Section(2, kA, kI, c.shear ? kAs : 0.0);
    b.Node(1, 0, 0).Node(2, 0, H).Member(1, 1, 2, false, false, 2);
    b.Support(1, 1, 1, 1).Support(2, c.held, 0, 1);
    b.NodalLoad("1", 2, 0, -P, 0);
    const Analysis a = Solve(b);
    const CriticalMultiplier cr = FindCriticalMultiplier(a.frame, AxialForces(a.states[0]));
    const double Pe = (c.held ? 4 : 1) * kPi * kPi * kEI / (H * H);
    const double Pcr = c.shear ? Pe / (1 + Pe / kGAs) : Pe;
    ASSERT_TRUE(cr.compressed);
    EXPECT_NEAR(cr.alpha, Pcr / P, 1e-6 * Pcr / P) << c.name;
    EXPECT_EQ(cr.member, c.held ? 0 : -1) << c.name;
    EXPECT_NEAR(std::abs(cr.shape[NodeIndex(a, 2)][kUx]), c.held ? 0.0 : 1.0, 1e-12) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Columns, HeldColumn,
                         ::testing::Values(HeldColumnCase{"held", false, true},
                                           HeldColumnCase{"held, Engesser", true, true},
                                           HeldColumnCase{"sways", false, false},
                                           HeldColumnCase{"sways, Engesser", true, false}));

// Beside a cantilever, a column clamped at the base and held at the top from moving across but
// free to turn: its mode turns the top alone, which the linear problem's one cubic places near
// 30 EI / H^2 against tan u = u's 20.19. The cantilever, loaded to buckle at 25 of those, is
// the linear problem's first and the refinement's root; the count finds the column below it.
TEST(Buckling, TheCountFindsAMemberModeTheLinearProblemPlacesAboveTheFrames) {
    const double H = 4.0, P = 1000.0;
    const double column = 4.493409457909064 * 4.493409457909064 * kEI / (H * H);
    const double cantilever = kPi * kPi * kEI / (4 * H * H);
    ModelBuilder b;
    b.Section(2, kA, kI, 0.0);
    b.Node(1, 0, 0).Node(2, 0, H).Member(1, 1, 2, false, false, 2).Support(1, 1, 1, 1);
    b.Support(2, 1, 0, 0).NodalLoad("1", 2, 0, -P, 0);
    b.Node(3, 5, 0).Node(4, 5, H).Member(2, 3, 4, false, false, 2).Support(3, 1, 1, 1);
    b.NodalLoad("1", 4, 0, -cantilever / (25 * kEI / (H * H) / P), 0); // alpha 25 EI / H^2 P
    const Analysis a = Solve(b);
    const CriticalMultiplier cr = FindCriticalMultiplier(a.frame, AxialForces(a.states[0]));
    ASSERT_TRUE(cr.compressed);
    const double unit = kEI / (H * H) / P;
    EXPECT_NEAR(cr.linearAlpha, 25.19 * unit, 0.01 * 25.19 * unit) << "the cantilever's";
    EXPECT_NEAR(cr.alpha, column / P, 1e-9 * column / P);
    EXPECT_EQ(cr.member, -1);
}

} // namespace
} // namespace orv::solver::testing
