// The complete quadratic combination against its formula, and its limits.
#include "solver/analysis/cqc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orv::solver {
namespace {

TEST(Cqc, TwoModesFollowTheFormula) {
    const double xi = 0.05, Ti = 0.5, Tj = 0.45, Ei = 3.0, Ej = -2.0;
    const double b = Tj / Ti;
    // With b = 0.9 the numerator is 0.03244 and the denominator 0.0361 + 0.03249 = 0.06859.
    const double rho = 8 * xi * xi * std::pow(b, 1.5) * (1 + b) /
                       ((1 - b * b) * (1 - b * b) + 4 * xi * xi * b * (1 + b) * (1 + b));
    EXPECT_NEAR(ModalCorrelation(Ti, Tj, xi), rho, 1e-15);
    // 0.9 apart at 5 %: rho = 0.4730...
    EXPECT_NEAR(rho, 0.47303, 1e-5);
    // Swapping the periods turns b into 1/b, which divides numerator and denominator alike by b^4,
    // so the order of the two modes must not matter.
    EXPECT_NEAR(ModalCorrelation(Tj, Ti, xi), rho, 1e-15);
    const Eigen::MatrixXd r = CorrelationMatrix({Ti, Tj}, xi);
    // The values keep their signs: 9 + 4 - 12 rho = 7.32 gives 2.71, below the 3.61 of the plain
    // root of the sum of squares.
    EXPECT_NEAR(CombineModal(r, Eigen::Vector2d(Ei, Ej)),
                std::sqrt(Ei * Ei + Ej * Ej + 2 * rho * Ei * Ej), 1e-14);
}

TEST(Cqc, WellSeparatedModesComeCloseToTheSquareRootOfTheSumOfSquares) {
    const Eigen::Vector3d values(4.0, -3.0, 1.0);
    const double srss = std::sqrt(26.0);
    const double cqc = CombineModal(CorrelationMatrix({1.0, 0.2, 0.05}, 0.05), values);
    EXPECT_NEAR(cqc, srss, 0.01 * srss);
    // The small cross terms must still be there, not cut off for distant periods.
    EXPECT_NE(cqc, srss);
    // Equal periods: fully correlated, the plain sum.
    EXPECT_NEAR(CombineModal(CorrelationMatrix({0.7, 0.7}, 0.05), Eigen::Vector2d(2.0, 3.0)), 5.0,
                1e-12);
}

} // namespace
} // namespace orv::solver
