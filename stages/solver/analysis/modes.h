// The lowest free vibrations of K phi = omega^2 M phi for a lumped (diagonal) M that may be zero
// on many unknowns, on the factorisation of K the solver already has. The problem is solved in
// the unknowns that carry mass, as the standard symmetric one
//     M^(1/2) (K^-1)_mm M^(1/2) w = (1/omega^2) w,
// whose operator is one solve with K: (K^-1)_mm is exactly the inverse of K condensed onto the
// massive unknowns, so the massless ones (rotations, nodes without mass) are eliminated exactly
// without forming the condensation. The largest 1/omega^2 converge first. Spectra's shift-invert
// mode for the generalised problem would need M positive definite, which a lumped M is not.
#pragma once

#include <Eigen/Core>
#include <vector>

#include "solver/analysis/stiffness.h"

namespace orv::solver {

struct Vibration {
    double omega2 = 0.0;
    // Over the unknowns, phi^T M phi = 1.
    Eigen::VectorXd shape;
};

// The `count` lowest vibrations, lowest first (at most as many as unknowns carry mass).
// `stiffness` is the factorisation of K, `mass` the diagonal of M over the unknowns. Throws
// ModelError when the iteration does not converge.
std::vector<Vibration> LowestVibrations(const Factorization& stiffness, const Eigen::VectorXd& mass,
                                        int count);

} // namespace orv::solver
