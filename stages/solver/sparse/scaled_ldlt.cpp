#include "solver/sparse/scaled_ldlt.h"

#include <cmath>
#include <limits>

namespace orv::solver {

namespace {

// 2^-h for a diagonal entry m 2^(2h) or m 2^(2h+1) with m in [0.5, 1), which it brings into
// [0.5, 2); 1 for an entry that is not positive or not finite, which scaling cannot help.
double PowerOfTwoScale(double diagonal) {
    if (!(diagonal > 0.0) || !std::isfinite(diagonal)) {
        return 1.0;
    }
    int exponent = 0;
    std::frexp(diagonal, &exponent);
    const int half = exponent >= 0 ? exponent / 2 : -((1 - exponent) / 2);
    return std::ldexp(1.0, -half);
}

} // namespace

void ScaledLdlt::factorize(const Matrix& upper) {
    const Eigen::Index n = upper.cols();
    scale_.resize(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        scale_(i) = PowerOfTwoScale(upper.coeff(i, i));
    }
    ldlt_.factorize(upper, scale_);
    const auto& order = ldlt_.permutationPinv().indices();
    const Eigen::VectorXd& d = ldlt_.vectorD();
    pivots_.resize(n);
    for (Eigen::Index k = 0; k < n; ++k) {
        const double s = scale_(order(k));
        pivots_(k) = d(k) / (s * s);
    }
}

double ScaledLdlt::ConditionEstimate() const {
    const Eigen::VectorXd& d = ldlt_.vectorD();
    if (d.size() == 0) {
        return 1.0;
    }
    if (info() != Eigen::Success || !d.allFinite() || !(d.minCoeff() > 0.0)) {
        return std::numeric_limits<double>::infinity();
    }
    return d.maxCoeff() / d.minCoeff();
}

Eigen::MatrixXd ScaledLdlt::solve(const Eigen::MatrixXd& rhs) const {
    return scale_.asDiagonal() * ldlt_.solve(scale_.asDiagonal() * rhs);
}

} // namespace orv::solver
