// The supernodal factorisation against what it must give on matrices shaped like frame
// stiffnesses: grids of nodes with three unknowns each, large enough that blocks span several
// panels and many blocks update one another.
#include "solver/sparse/supernodal_ldlt.h"

#include <Eigen/SparseCholesky>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace orv::solver {
namespace {

using Matrix = SupernodalLdlt::Matrix;

// Upper triangle of a symmetric positive definite matrix coupling each node of a rows x columns
// grid to its right and upper neighbours with random 3 x 3 blocks, made regular by a diagonal
// that outweighs every row.
Matrix GridMatrix(int rows, int columns, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coupling(-1.0, 1.0);
    const int n = rows * columns * 3;
    std::vector<Eigen::Triplet<double, int>> entries;
    std::vector<double> rowSum(n, 0.0);
    const auto couple = [&](int a, int b) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const double v = coupling(random);
                entries.emplace_back(std::min(3 * a + i, 3 * b + j), std::max(3 * a + i, 3 * b + j),
                                     v);
                rowSum[3 * a + i] += std::abs(v);
                rowSum[3 * b + j] += std::abs(v);
            }
        }
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int node = r * columns + c;
            if (c + 1 < columns) {
                couple(node, node + 1);
            }
            if (r + 1 < rows) {
                couple(node, node + columns);
            }
        }
    }
    for (int e = 0; e < n; ++e) {
        entries.emplace_back(e, e, rowSum[e] + 1.0 + coupling(random) * 0.5);
    }
    Matrix upper(n, n);
    upper.setFromTriplets(entries.begin(), entries.end());
    return upper;
}

double RelativeResidual(const Matrix& upper, const Eigen::MatrixXd& x, const Eigen::MatrixXd& b) {
    const Eigen::MatrixXd product = upper.selfadjointView<Eigen::Upper>() * x;
    return (product - b).norm() / b.norm();
}

struct GridCase {
    int rows;
    int columns;
};

TEST(SupernodalLdlt, SolvesGridMatricesToRoundingWithTheFillOfItsOrder) {
    const GridCase cases[] = {{1, 1}, {1, 30}, {7, 5}, {45, 40}};
    for (const GridCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        const Matrix upper = GridMatrix(c.rows, c.columns, 7);
        const SupernodalLdlt ldlt(upper);
        ASSERT_EQ(ldlt.info(), Eigen::Success);
        std::mt19937 random(3);
        std::uniform_real_distribution<double> load(-1.0, 1.0);
        Eigen::MatrixXd b(upper.rows(), 3);
        for (Eigen::Index i = 0; i < b.size(); ++i) {
            b.data()[i] = load(random);
        }
        EXPECT_LT(RelativeResidual(upper, ldlt.solve(b), b), 1e-13);
        // The factor holds exactly the entries that elimination in its order creates.
        Matrix permuted(upper.rows(), upper.cols());
        permuted.selfadjointView<Eigen::Upper>() =
            upper.selfadjointView<Eigen::Upper>().twistedBy(ldlt.permutationP());
        const Eigen::SimplicialLDLT<Matrix, Eigen::Upper, Eigen::NaturalOrdering<int>> reference(
            permuted);
        EXPECT_EQ(ldlt.factorNonZeros(), reference.matrixL().nestedExpression().nonZeros());
        // Same pivots, as the order is the same.
        EXPECT_LT((ldlt.vectorD() - reference.vectorD()).norm(),
                  1e-12 * reference.vectorD().norm());
    }
}

TEST(SupernodalLdlt, RefactorisesNewValuesOnTheAnalysedPattern) {
    const Matrix first = GridMatrix(20, 20, 1);
    Matrix second = GridMatrix(20, 20, 2);
    SupernodalLdlt ldlt(first);
    ldlt.factorize(second);
    ASSERT_EQ(ldlt.info(), Eigen::Success);
    const Eigen::VectorXd b = Eigen::VectorXd::LinSpaced(second.rows(), -1.0, 2.0);
    EXPECT_LT(RelativeResidual(second, ldlt.solve(b), b), 1e-13);
}

TEST(SupernodalLdlt, StopsAtAZeroPivotAndLeavesTheLaterOnesNotANumber) {
    Matrix upper = GridMatrix(12, 12, 5);
    // One node held by nothing: its three rows and columns become zero.
    const int loose = 3 * 70;
    for (int k = 0; k < upper.outerSize(); ++k) {
        for (Matrix::InnerIterator it(upper, k); it; ++it) {
            if ((it.row() >= loose && it.row() < loose + 3) || (k >= loose && k < loose + 3)) {
                it.valueRef() = 0.0;
            }
        }
    }
    const SupernodalLdlt ldlt(upper);
    EXPECT_EQ(ldlt.info(), Eigen::NumericalIssue);
    const Eigen::VectorXd& d = ldlt.vectorD();
    int first = 0;
    while (first < d.size() && std::isfinite(d(first)) && d(first) > 0.0) {
        ++first;
    }
    ASSERT_LT(first, d.size());
    const int unknown = ldlt.permutationPinv().indices()(first);
    EXPECT_TRUE(unknown >= loose && unknown < loose + 3) << unknown;
    EXPECT_TRUE(d.tail(d.size() - first).array().isNaN().all());
}

TEST(SupernodalLdlt, RefusesAMatrixOfAnotherPattern) {
    // A chain's factor has no fill, so its two ends never meet in it.
    SupernodalLdlt ldlt(GridMatrix(1, 30, 1));
    Matrix wider = GridMatrix(1, 30, 1);
    wider.insert(0, wider.cols() - 1) = 1.0;
    EXPECT_THROW(ldlt.factorize(wider), std::invalid_argument);
    EXPECT_THROW(ldlt.factorize(GridMatrix(1, 31, 1)), std::invalid_argument);
}

} // namespace
} // namespace orv::solver
