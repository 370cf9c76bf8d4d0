// The elastic critical load multiplier alpha_cr of a load state: the least alpha > 0 at which the
// frame under alpha times the state's axial forces loses its stiffness, and the buckled shape.
//
// First the linear problem (K + alpha KG) phi = 0, with KG the geometric stiffness of the axial
// forces (geometric_stiffness.h): Lanczos (Spectra) on K^-1 (-KG) in the K inner product, which
// is shift-and-invert at zero on the factorisation of K, for the largest 1 / alpha. Then the
// exact members: alpha is the root of phi^T K(alpha) phi = 0, with K(alpha) the stiffness of the
// members under alpha N, and phi is improved by inverse iteration with K(alpha), until alpha
// settles. A member's axial force is the mean of its ends' (the same along it unless loaded
// along its axis).
//
// The nodes' unknowns alone do not see a member that buckles between ends that do not move, and
// the root found need not be the least: the Wittrick-Williams count (held_member_buckling.h) of
// the critical multipliers below the least of that root and of the members' own, taken just
// below it, says whether one was missed. When it was, halving on the count brackets the least,
// which the same refinement then finds.
#pragma once

#include <array>
#include <limits>
#include <vector>

#include "solver/analysis/frame_analysis.h"
#include "solver/analysis/stiffness.h"

namespace orv::solver {

struct CriticalMultiplier {
    // Whether some member is in compression; without it there is no alpha.
    bool compressed = false;
    double alpha = std::numeric_limits<double>::infinity();
    // Of the linear problem, before the exact members refine it.
    double linearAlpha = std::numeric_limits<double>::infinity();
    // Global displacements of each node, the largest translation 1.
    std::vector<std::array<double, 3>> shape;
    // The place in Frame::members of a member that buckles alone between its ends first (its
    // nodes do not move), or -1.
    int member = -1;
};

// Axial force of each member (tension positive), the mean of its ends'.
std::vector<double> AxialForces(const LoadState& state);

// The frame's stiffness (springs included) and the geometric stiffness of the axial forces N,
// upper triangles on the stiffness's pattern.
struct StabilityMatrices {
    SparseMatrix stiffness;
    SparseMatrix geometric;
};
StabilityMatrices AssembleStabilityMatrices(const Frame& frame, const std::vector<double>& N);

// The frame's stiffness with its members under the axial forces alpha N, exactly, on `pattern`.
SparseMatrix StiffnessUnderAxialForces(const Frame& frame, const SparseMatrix& pattern,
                                       const std::vector<double>& N, double alpha);

// Throws ModelError when the eigenvalue search fails.
CriticalMultiplier FindCriticalMultiplier(const Frame& frame, const std::vector<double>& N);

} // namespace orv::solver
