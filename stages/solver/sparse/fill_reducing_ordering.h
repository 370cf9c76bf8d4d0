// The order in which the unknowns of a sparse symmetric matrix are eliminated, chosen to keep the
// factor sparse: approximate minimum degree on the graph of groups of unknowns that meet exactly
// the same unknowns (the components of a node, as a rule), each group kept together.
#pragma once

#include <Eigen/Core>
#include <Eigen/SparseCore>

namespace orv::solver {

// `upper`: the upper triangle, stored by columns. The result's indices()(k) is the unknown
// eliminated at position k.
Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int>
FillReducingOrder(const Eigen::SparseMatrix<double, Eigen::ColMajor, int>& upper);

} // namespace orv::solver
