// Sparse LDL^T factorisation of a symmetric matrix, supernodal: neighbouring columns of the
// factor that share their pattern are kept together as one dense block, so that the bulk of the
// work is dense matrix products rather than scattered single entries. The ordering is the
// approximate minimum degree on groups of unknowns (fill_reducing_ordering.h) followed by the
// elimination tree's postorder, which brings the columns of each block next to each other. No
// pivoting: the matrix is a stiffness, and a pivot that is not clearly positive means a mechanism,
// which the caller looks for in vectorD().
#pragma once

#include <Eigen/Core>
#include <Eigen/SparseCore>
#include <cstddef>
#include <memory>
#include <vector>

namespace orv::solver {

class SupernodalLdlt {
  public:
    using Matrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
    using Permutation = Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int>;

    SupernodalLdlt() = default;
    // `upper`: the upper triangle of the symmetric matrix, stored by columns.
    explicit SupernodalLdlt(const Matrix& upper) {
        analyzePattern(upper);
        factorize(upper);
    }

    // Ordering and block structure, from the pattern alone.
    void analyzePattern(const Matrix& upper);
    // The numbers, for a matrix of the analysed pattern. Stops at a zero or non-finite pivot,
    // leaving that pivot and every later one not a number.
    void factorize(const Matrix& upper) { factorize(upper, Eigen::VectorXd::Ones(upper.cols())); }
    // The same for diag(scale) upper diag(scale), scaled as its entries are read: no scaled copy.
    void factorize(const Matrix& upper, const Eigen::VectorXd& scale);

    Eigen::ComputationInfo info() const { return info_; }
    // The pivots, in elimination order.
    const Eigen::VectorXd& vectorD() const { return d_; }
    // permutationP().indices()(i) is the elimination position of unknown i;
    // permutationPinv().indices()(k) the unknown eliminated at position k.
    const Permutation& permutationP() const { return p_; }
    const Permutation& permutationPinv() const { return pinv_; }
    // Entries of L below its unit diagonal.
    std::ptrdiff_t factorNonZeros() const { return factorNonZeros_; }

    Eigen::MatrixXd solve(const Eigen::MatrixXd& rhs) const;

  private:
    struct Supernode {
        int first = 0; // its first column; its columns are first .. first+width-1
        int width = 0;
        int rowCount = 0;          // rows of its block: its own columns, then the rows below
        std::ptrdiff_t rows = 0;   // offset in rows_
        std::ptrdiff_t values = 0; // offset in values_ of its rowCount x width block, by columns
    };
    // The elimination tree and the entries below the diagonal of each column of the factor.
    struct Tree {
        std::vector<int> parent;
        std::vector<int> count;
    };
    // The pattern of one triangle of the matrix in elimination order, by columns, and for each
    // of its entries the position of that entry among the values of the matrix analysed.
    struct Pattern {
        std::vector<int> start;
        std::vector<int> rows;
        std::vector<int> entries;
    };

    // One triangle (the lower, or the upper) of the matrix with rows and columns renumbered
    // by `position`.
    static Pattern Permuted(const Matrix& upper, const std::vector<int>& position, bool lower);

    // The phases of analyzePattern.
    Tree Order(const Matrix& upper);
    void FindSupernodes(const Tree& tree);
    void FindBlockRows(const Tree& tree, const Pattern& lower);
    void PlaceEntries(const Matrix& upper, const Pattern& lower);

    Eigen::Map<Eigen::MatrixXd> Block(const Supernode& s);
    Eigen::Map<const Eigen::MatrixXd> Block(const Supernode& s) const;
    void AddUpdate(const Supernode& target, const Supernode& source, int from, int to,
                   const std::vector<int>& relative);
    bool FactorBlock(const Supernode& s);

    int n_ = 0;
    Permutation p_;
    Permutation pinv_;
    std::vector<Supernode> supernodes_;
    std::vector<int> superOfColumn_;
    std::vector<int> rows_;
    // The analysed matrix's pattern (offsets of its columns, row of each entry), and where the
    // value of each of its entries goes among values_.
    std::vector<int> entryStart_;
    std::vector<int> entryRow_;
    std::vector<std::ptrdiff_t> entryPlace_;
    std::unique_ptr<double[]> values_;
    std::ptrdiff_t valueCount_ = 0;
    std::vector<double> work_;
    Eigen::VectorXd d_;
    std::ptrdiff_t factorNonZeros_ = 0;
    Eigen::ComputationInfo info_ = Eigen::InvalidInput;
};

} // namespace orv::solver
