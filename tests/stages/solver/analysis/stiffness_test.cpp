// The assembled stiffness against a dense sum of the same member and spring matrices: the same
// entries stored (every diagonal entry, every pair of unknowns a member holds, explicit zeros
// among them), rows in order, and each value the sum in member order.
#include <Eigen/Dense>

#include "frame_fixture.h"
#include "solver/analysis/stiffness.h"

namespace orv::solver::testing {
namespace {

// Inclined and level members, hinges at one and at both ends, a pin where every member is
// hinged (its rotation has no unknown), partial supports, springs, and two members on the same
// pair of nodes.
ModelBuilder MixedFrame() {
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, 3).Node(3, 4, 3).Node(4, 4, 0).Node(5, 8, 3).Node(6, 2, 5);
    b.Member(1, 1, 2).Member(2, 2, 3, false, true).Member(3, 4, 3).Member(4, 3, 5, true, true);
    b.Member(5, 2, 6, false, true).Member(6, 6, 3, true, false).Member(7, 2, 3);
    b.Member(8, 5, 6, true, true);
    b.Support(1, 1, 1, 1).Support(4, 1, 1, 0).Support(5, 0, 1, 0);
    b.Spring(5, 1e4, 0, 0).Spring(3, 0, 0, 5e3);
    return b;
}

TEST(Stiffness, HoldsTheMemberAndSpringSumsOnTheirPattern) {
    const Frame frame = Build(MixedFrame());
    const int n = frame.unknowns;
    Eigen::MatrixXd sum = Eigen::MatrixXd::Zero(n, n);
    Eigen::MatrixXi held = Eigen::MatrixXi::Identity(n, n);
    for (const FrameNode& node : frame.nodes) {
        for (int c = 0; c < 3; ++c) {
            if (node.equation[c] >= 0) {
                sum(node.equation[c], node.equation[c]) += node.spring[c];
            }
        }
    }
    for (const FrameMember& m : frame.members) {
        const Matrix6 global = StiffnessToGlobal(m.Element().stiffness(), m.c, m.s);
        const std::array<int, 6> eq = frame.MemberEquations(m);
        const bool released[6] = {false, false, m.properties.hingeI,
                                  false, false, m.properties.hingeJ};
        for (int a = 0; a < 6; ++a) {
            for (int b = 0; b < 6; ++b) {
                if (eq[a] >= 0 && eq[b] >= eq[a] && !released[a] && !released[b]) {
                    sum(eq[a], eq[b]) += global(a, b);
                    held(eq[a], eq[b]) = 1;
                }
            }
        }
    }
    ASSERT_TRUE(std::any_of(frame.nodes.begin(), frame.nodes.end(), [](const FrameNode& node) {
        return node.equation[kRz] == kUndefined;
    }));

    const SparseMatrix& upper = AssembleStiffness(frame).upper;
    ASSERT_EQ(upper.rows(), n);
    ASSERT_TRUE(upper.isCompressed());
    ASSERT_EQ(upper.nonZeros(), held.triangularView<Eigen::Upper>().toDenseMatrix().sum());
    for (int j = 0; j < n; ++j) {
        int previous = -1;
        for (SparseMatrix::InnerIterator it(upper, j); it; ++it) {
            const int i = static_cast<int>(it.row());
            EXPECT_GT(i, previous) << "column " << j;
            EXPECT_LE(i, j);
            EXPECT_EQ(held(i, j), 1) << i << ", " << j;
            EXPECT_EQ(it.value(), sum(i, j)) << i << ", " << j;
            previous = i;
        }
    }
}

} // namespace
} // namespace orv::solver::testing
