#include "solver/sparse/fill_reducing_ordering.h"

#include <Eigen/OrderingMethods>
#include <algorithm>
#include <vector>

namespace orv::solver {

namespace {

using Matrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

bool SamePattern(const Matrix& full, int a, int b) {
    const int* start = full.innerIndexPtr();
    const int* outer = full.outerIndexPtr();
    return std::equal(start + outer[a], start + outer[a + 1], start + outer[b],
                      start + outer[b + 1]);
}

} // namespace

Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int>
FillReducingOrder(const Matrix& upper) {
    const int n = static_cast<int>(upper.cols());
    Matrix full = upper.selfadjointView<Eigen::Upper>();
    full.makeCompressed();

    // Neighbouring unknowns with the same pattern (each within the other's, so coupled) form a
    // group; the groups' graph is smaller by the square of the group size.
    std::vector<int> groupStart;
    std::vector<int> groupOf(n);
    for (int j = 0; j < n; ++j) {
        if (j == 0 || !SamePattern(full, j - 1, j)) {
            groupStart.push_back(j);
        }
        groupOf[j] = static_cast<int>(groupStart.size()) - 1;
    }
    const int groups = static_cast<int>(groupStart.size());
    groupStart.push_back(n);

    std::vector<Eigen::Triplet<double, int>> links;
    links.reserve(full.nonZeros() / 4 + groups);
    for (int g = 0; g < groups; ++g) {
        int previous = -1;
        for (Matrix::InnerIterator it(full, groupStart[g]); it; ++it) {
            const int h = groupOf[it.row()];
            if (h != previous) {
                links.emplace_back(h, g, 1.0);
                previous = h;
            }
        }
    }
    Matrix graph(groups, groups);
    graph.setFromTriplets(links.begin(), links.end());

    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> groupOrder;
    Eigen::AMDOrdering<int> minimumDegree;
    minimumDegree(graph, groupOrder);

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
