#include "solver/sparse/fill_reducing_ordering.h"

#include <Eigen/OrderingMethods>
#include <algorithm>
#include <vector>

namespace orv::solver {

namespace {

using Matrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

// The pattern of the whole symmetric matrix, rows sorted in each column: a column's rows up to
// the diagonal from the upper triangle, then those below it, which are the upper triangle's row.
struct FullPattern {
    std::vector<int> start;
    std::vector<int> rows;

    bool SameColumn(int a, int b) const {
        return std::equal(rows.begin() + start[a], rows.begin() + start[a + 1],
                          rows.begin() + start[b], rows.begin() + start[b + 1]);
    }
};

FullPattern Full(const Matrix& upper) {
    const int n = static_cast<int>(upper.cols());
    FullPattern full;
    full.start.assign(n + 1, 0);
    for (int j = 0; j < n; ++j) {
        for (Matrix::InnerIterator it(upper, j); it && it.row() <= j; ++it) {
            ++full.start[j + 1];
            if (it.row() < j) {
                ++full.start[it.row() + 1];
            }
        }
    }
    for (int j = 0; j < n; ++j) {
        full.start[j + 1] += full.start[j];
    }
    full.rows.resize(static_cast<std::size_t>(full.start[n]));
    // Column j's rows up to the diagonal go in when j is met; the rows below the diagonal of an
    // earlier column, j among them, after its own, in order as the columns are.
    std::vector<int> next(full.start.begin(), full.start.end() - 1);
    for (int j = 0; j < n; ++j) {
        for (Matrix::InnerIterator it(upper, j); it && it.row() <= j; ++it) {
            const int row = static_cast<int>(it.row());
            full.rows[next[j]++] = row;
            if (row < j) {
                full.rows[next[row]++] = j;
            }
        }
    }
    return full;
}

} // namespace

Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int>
FillReducingOrder(const Matrix& upper) {
    const int n = static_cast<int>(upper.cols());
    const FullPattern full = Full(upper);

    // Neighbouring unknowns with the same pattern (each within the other's, so coupled) form a
    // group; the groups' graph is smaller by the square of the group size.
    std::vector<int> groupStart;
    std::vector<int> groupOf(n);
    for (int j = 0; j < n; ++j) {
        if (j == 0 || !full.SameColumn(j - 1, j)) {
            groupStart.push_back(j);
        }
        groupOf[j] = static_cast<int>(groupStart.size()) - 1;
    }
    const int groups = static_cast<int>(groupStart.size());
    groupStart.push_back(n);

    // A group's neighbours are the groups of its first unknown's rows: in order, as the groups
    // are runs of unknowns.
    std::vector<int> graphStart(groups + 1, 0);
    std::vector<int> graphRows;
    graphRows.reserve(full.rows.size());
    for (int g = 0; g < groups; ++g) {
        const int column = groupStart[g];
        int previous = -1;
        for (int k = full.start[column]; k < full.start[column + 1]; ++k) {
            const int h = groupOf[full.rows[k]];
            if (h != previous) {
                graphRows.push_back(h);
                previous = h;
            }
        }
        graphStart[g + 1] = static_cast<int>(graphRows.size());
    }
    Matrix graph(groups, groups);
    graph.resizeNonZeros(static_cast<Eigen::Index>(graphRows.size()));
    std::copy(graphStart.begin(), graphStart.end(), graph.outerIndexPtr());
    std::copy(graphRows.begin(), graphRows.end(), graph.innerIndexPtr());
    std::fill_n(graph.valuePtr(), graphRows.size(), 1.0);

    // The graph is symmetric, its rows sorted: it is the A^T + A that AMDOrdering would form
    // first, so Eigen's minimum degree routine takes it as it is.
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> groupOrder;
    Eigen::internal::minimum_degree_ordering(graph, groupOrder);

    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> order(n);
    int k = 0;
    for (int position = 0; position < groups; ++position) {
        const int g = groupOrder.indices()(position);
        for (int j = groupStart[g]; j < groupStart[g + 1]; ++j) {
            order.indices()(k++) = j;
        }
    }
    return order;
}

} // namespace orv::solver
