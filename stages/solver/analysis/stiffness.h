// The frame's stiffness in its unknowns: a sparse symmetric matrix (upper triangle stored), its
// fill-reducing LDL^T factorisation (of the matrix scaled by its diagonal), and for each unknown
// the scale of stiffness that meets there, against which a pivot is judged.
#pragma once

#include <Eigen/SparseCore>
#include <vector>

#include "solver/analysis/frame.h"
#include "solver/sparse/scaled_ldlt.h"

namespace orv::solver {

using SparseMatrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
using Factorization = ScaledLdlt;

struct Stiffness {
    SparseMatrix upper;
    // Sum of the member and spring stiffnesses that meet at each unknown, before any release or
    // rotation: a pivot far below it means the unknown is held by nothing.
    std::vector<double> scale;
};

Stiffness AssembleStiffness(const Frame& frame);

// A pivot at most this fraction of its unknown's scale counts as zero.
inline constexpr double kPivotTolerance = 1e-12;

// Position in elimination order of the first pivot from `from` on that is not clearly positive,
// or -1. A weak pivot means a mechanism or ill-conditioning; mechanism.h tells which.
int FirstWeakPivot(const Factorization& factorization, const std::vector<double>& scale,
                   int from = 0);

} // namespace orv::solver
