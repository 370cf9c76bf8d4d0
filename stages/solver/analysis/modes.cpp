/*
 * Finds the lowest vibrations by gathering the unknowns that carry mass, taking the largest
 * eigenvalues of a flexibility scaled by the square roots of their masses, and recovering full
 * shapes with one last solve. A small problem forms that matrix whole; a large one only applies it
 * to vectors. Both routes hand back pairs in the same order, largest first, so the recovery does
 * not depend on the choice. Index k runs over the massive unknowns, and the massive list turns it
 * into a row of the full system.
 */
#include "solver/analysis/modes.h"

#include <Eigen/Eigenvalues>
#include <Spectra/SymEigsSolver.h>
#include <algorithm>

namespace orv::solver {

namespace {

// Below this many massive unknowns the operator is formed whole and solved densely: Lanczos
// needs more unknowns than modes asked, and gains nothing on so few.
constexpr Eigen::Index kDenseLimit = 200;

// M^(1/2) (K^-1)_mm M^(1/2), as Spectra applies it.
class CondensedFlexibility {
  public:
    using Scalar = double;

    CondensedFlexibility(const Factorization& stiffness, const std::vector<Eigen::Index>& massive,
                         const Eigen::VectorXd& root, Eigen::Index unknowns)
        : stiffness_(stiffness), massive_(massive), root_(root),
          load_(Eigen::MatrixXd::Zero(unknowns, 1)) {}

    Eigen::Index rows() const { return root_.size(); }
    Eigen::Index cols() const { return root_.size(); }

    // Only the massive rows of load_ are written, each on every call, so the massless rows keep
    // the zeros of the constructor and nothing needs clearing between calls.
    void perform_op(const double* in, double* out) const {
        for (std::size_t k = 0; k < massive_.size(); ++k) {
            load_(massive_[k], 0) = root_(static_cast<Eigen::Index>(k)) * in[k];
        }
        const Eigen::MatrixXd moved = stiffness_.solve(load_);
        for (std::size_t k = 0; k < massive_.size(); ++k) {
            out[k] = root_(static_cast<Eigen::Index>(k)) * moved(massive_[k], 0);
        }
    }

  private:
    // Held by reference: the factorisation, the list and the roots must outlive the operator.
    const Factorization& stiffness_;
    const std::vector<Eigen::Index>& massive_;
    const Eigen::VectorXd& root_;
    mutable Eigen::MatrixXd load_;
};

struct Eigenpairs {
    Eigen::VectorXd values;  // 1/omega^2, largest first
    Eigen::MatrixXd vectors; // w, unit columns
};

Eigenpairs Dense(const Factorization& stiffness, const std::vector<Eigen::Index>& massive,
                 const Eigen::VectorXd& root, Eigen::Index unknowns, int count) {
    const auto m = static_cast<Eigen::Index>(massive.size());
    Eigen::MatrixXd loads = Eigen::MatrixXd::Zero(unknowns, m);
    for (Eigen::Index k = 0; k < m; ++k) {
        loads(massive[static_cast<std::size_t>(k)], k) = root(k);
    }
    const Eigen::MatrixXd moved = stiffness.solve(loads);
    Eigen::MatrixXd flexibility(m, m);
    for (Eigen::Index r = 0; r < m; ++r) {
        flexibility.row(r) = root(r) * moved.row(massive[static_cast<std::size_t>(r)]);
    }
    // The eigensolver reads one triangle only; averaging evens out the rounding differences
    // between the two.
    const Eigen::MatrixXd symmetric = 0.5 * (flexibility + flexibility.transpose());
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(symmetric);
    Eigenpairs pairs;
    // Eigen sorts eigenvalues in increasing order: with m = 5 and count = 2, positions 3 and 4 are
    // taken and turned round to 4, 3, and the columns of vectors likewise.
    pairs.values = solver.eigenvalues().tail(count).reverse();
    pairs.vectors = solver.eigenvectors().rightCols(count).rowwise().reverse();
    return pairs;
}

Eigenpairs Lanczos(const Factorization& stiffness, const std::vector<Eigen::Index>& massive,
                   const Eigen::VectorXd& root, Eigen::Index unknowns, int count) {
    CondensedFlexibility op(stiffness, massive, root, unknowns);
    const Eigen::Index m = root.size();
    // Spectra needs count < ncv <= m. A count of 10 gives 30, a count of 20 gives 41.
    const Eigen::Index ncv = std::min<Eigen::Index>(m, std::max<Eigen::Index>(2 * count + 1, 30));
    Spectra::SymEigsSolver<CondensedFlexibility> solver(op, count, ncv);
    solver.init();
    solver.compute(Spectra::SortRule::LargestAlge, 1000, 1e-12);
    if (solver.info() != Spectra::CompInfo::Successful) {
        throw ModelError("Il calcolo dei modi di vibrare non converge.");
    }
    return {solver.eigenvalues(), solver.eigenvectors()};
}

} // namespace

std::vector<Vibration> LowestVibrations(const Factorization& stiffness, const Eigen::VectorXd& mass,
                                        int count) {
    std::vector<Eigen::Index> massive;
    // A massless unknown would add a zero eigenvalue, whose omega^2 is infinite.
    for (Eigen::Index e = 0; e < mass.size(); ++e) {
        if (mass(e) > 0.0) {
            massive.push_back(e);
        }
    }
    const auto m = static_cast<Eigen::Index>(massive.size());
    count = static_cast<int>(std::min<Eigen::Index>(count, m));
    if (count <= 0) {
        return {};
    }
    Eigen::VectorXd root(m);
    for (Eigen::Index k = 0; k < m; ++k) {
        root(k) = std::sqrt(mass(massive[static_cast<std::size_t>(k)]));
    }
    // A count close to m also takes the dense route, whatever the size, since Lanczos cannot
    // return all m pairs.
    const Eigenpairs pairs = m <= kDenseLimit || count + 1 >= m
                                 ? Dense(stiffness, massive, root, mass.size(), count)
                                 : Lanczos(stiffness, massive, root, mass.size(), count);
    // phi = omega^2 K^-1 M phi, with M phi = M^(1/2) w on the massive unknowns: the shape over
    // every unknown, the massless ones included.
    Eigen::MatrixXd inertia = Eigen::MatrixXd::Zero(mass.size(), count);
    for (Eigen::Index k = 0; k < m; ++k) {
        inertia.row(massive[static_cast<std::size_t>(k)]) = root(k) * pairs.vectors.row(k);
    }
    const Eigen::MatrixXd shapes = stiffness.solve(inertia);
    std::vector<Vibration> vibrations;
    for (int i = 0; i < count; ++i) {
        Vibration v;
        v.omega2 = 1.0 / pairs.values(i);
        // On the massive unknowns this product is M^(-1/2) w, so with w of unit length phi^T M phi
        // is already 1 but for rounding, which the division below removes.
        v.shape = shapes.col(i) * v.omega2;
        v.shape /= std::sqrt(v.shape.dot(mass.asDiagonal() * v.shape));
        vibrations.push_back(std::move(v));
    }
    return vibrations;
}

} // namespace orv::solver
