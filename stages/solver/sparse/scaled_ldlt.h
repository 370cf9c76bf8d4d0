// The supernodal LDL^T of a symmetric matrix scaled on both sides by a power of two per unknown,
// chosen so that every diagonal entry of the scaled matrix lies in [0.5, 2). Scaling by powers of
// two is exact: the factors, pivots and solutions are those of the unscaled matrix to the last
// bit, while the scaled pivots measure each unknown against its own diagonal, whatever its unit,
// and so estimate the condition of the equations rather than of the units they are written in.
#pragma once

#include <vector>

#include "solver/sparse/supernodal_ldlt.h"

namespace orv::solver {

class ScaledLdlt {
  public:
    using Matrix = SupernodalLdlt::Matrix;
    using Permutation = SupernodalLdlt::Permutation;

    ScaledLdlt() = default;
    explicit ScaledLdlt(const Matrix& upper) {
        analyzePattern(upper);
        factorize(upper);
    }

    void analyzePattern(const Matrix& upper) { ldlt_.analyzePattern(upper); }
    // Scales `upper` by its own diagonal, then factorises it.
    void factorize(const Matrix& upper);

    Eigen::ComputationInfo info() const { return ldlt_.info(); }
    // The pivots of the unscaled matrix, in elimination order.
    const Eigen::VectorXd& vectorD() const { return pivots_; }
    const Permutation& permutationP() const { return ldlt_.permutationP(); }
    const Permutation& permutationPinv() const { return ldlt_.permutationPinv(); }
    std::ptrdiff_t factorNonZeros() const { return ldlt_.factorNonZeros(); }

    // Largest over smallest pivot of the scaled matrix, a lower estimate of its condition number;
    // infinite when a pivot is not positive or the factorisation stopped.
    double ConditionEstimate() const;

    Eigen::MatrixXd solve(const Eigen::MatrixXd& rhs) const;

  private:
    SupernodalLdlt ldlt_;
    // The power of two each unknown is scaled by.
    Eigen::VectorXd scale_;
    Eigen::VectorXd pivots_;
};

} // namespace orv::solver
