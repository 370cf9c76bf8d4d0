#include "solver/sparse/supernodal_ldlt.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "solver/sparse/fill_reducing_ordering.h"

namespace orv::solver {

namespace {

// Columns of a block factorised one at a time before the rest of the block is updated at once.
constexpr int kPanelWidth = 32;

// Dense products split their work by the cache sizes, and the split decides the order in which
// terms are added. Fixed sizes make every machine add in the same order and print the same
// digits; these suit current processors.
void FixProductBlocking() {
    Eigen::setCpuCacheSizes(32 * 1024, 512 * 1024, 8 * 1024 * 1024);
}

// Elimination tree of a matrix given by its upper triangle: parent[j] is the first row below j
// in column j of the factor, or -1.
std::vector<int> EliminationTree(const SupernodalLdlt::Matrix& upper) {
    const int n = static_cast<int>(upper.cols());
    std::vector<int> parent(n, -1);
    std::vector<int> ancestor(n, -1);
    for (int k = 0; k < n; ++k) {
        for (SupernodalLdlt::Matrix::InnerIterator it(upper, k); it; ++it) {
            int i = static_cast<int>(it.row());
            while (i != -1 && i < k) {
                const int next = ancestor[i];
                ancestor[i] = k;
                if (next == -1) {
                    parent[i] = k;
                }
                i = next;
            }
        }
    }
    return parent;
}

// The tree's nodes in postorder: every subtree's nodes come together, its root last.
std::vector<int> Postorder(const std::vector<int>& parent) {
    const int n = static_cast<int>(parent.size());
    std::vector<int> head(n, -1);
    std::vector<int> next(n, -1);
    for (int j = n - 1; j >= 0; --j) {
        if (parent[j] != -1) {
            next[j] = head[parent[j]];
            head[parent[j]] = j;
        }
    }
    std::vector<int> order;
    order.reserve(n);
    std::vector<int> stack;
    for (int root = 0; root < n; ++root) {
        if (parent[root] != -1) {
            continue;
        }
        stack.push_back(root);
        while (!stack.empty()) {
            const int top = stack.back();
            const int child = head[top];
            if (child == -1) {
                stack.pop_back();
                order.push_back(top);
            } else {
                head[top] = next[child];
                stack.push_back(child);
            }
        }
    }
    return order;
}

// Entries below the diagonal in each column of the factor: row k of the factor holds the
// columns met climbing the tree from each entry of row k of the matrix up to k.
std::vector<int> ColumnCounts(const SupernodalLdlt::Matrix& upper, const std::vector<int>& parent) {
    const int n = static_cast<int>(upper.cols());
    std::vector<int> count(n, 0);
    std::vector<int> mark(n, -1);
    for (int k = 0; k < n; ++k) {
        mark[k] = k;
        for (SupernodalLdlt::Matrix::InnerIterator it(upper, k); it; ++it) {
            for (int j = static_cast<int>(it.row()); mark[j] != k; j = parent[j]) {
                ++count[j];
                mark[j] = k;
            }
        }
    }
    return count;
}

} // namespace

Eigen::Map<Eigen::MatrixXd> SupernodalLdlt::Block(const Supernode& s) {
    return {values_.get() + s.values, s.rowCount, s.width};
}

Eigen::Map<const Eigen::MatrixXd> SupernodalLdlt::Block(const Supernode& s) const {
    return {values_.get() + s.values, s.rowCount, s.width};
}

SupernodalLdlt::Matrix SupernodalLdlt::PermutedLower(const Matrix& upper) const {
    Matrix lower(n_, n_);
    lower.selfadjointView<Eigen::Lower>() = upper.selfadjointView<Eigen::Upper>().twistedBy(p_);
    return lower;
}

void SupernodalLdlt::analyzePattern(const Matrix& upper) {
    n_ = static_cast<int>(upper.cols());
    info_ = Eigen::InvalidInput;

    // Minimum degree ordering, then the tree and the column counts in that order.
    const Permutation minimumDegree = FillReducingOrder(upper).inverse();
    std::vector<int> parent;
    std::vector<int> count;
    {
        Matrix permuted(n_, n_);
        permuted.selfadjointView<Eigen::Upper>() =
            upper.selfadjointView<Eigen::Upper>().twistedBy(minimumDegree);
        parent = EliminationTree(permuted);
        count = ColumnCounts(permuted, parent);
    }

    // Renumber in postorder; the factor's pattern is the same, its blocks now contiguous.
    const std::vector<int> post = Postorder(parent);
    std::vector<int> position(n_);
    for (int k = 0; k < n_; ++k) {
        position[post[k]] = k;
    }
    std::vector<int> postParent(n_, -1);
    std::vector<int> postCount(n_);
    std::vector<int> children(n_, 0);
    for (int j = 0; j < n_; ++j) {
        postCount[position[j]] = count[j];
        if (parent[j] != -1) {
            postParent[position[j]] = position[parent[j]];
            ++children[position[parent[j]]];
        }
    }
    p_.resize(n_);
    for (int i = 0; i < n_; ++i) {
        p_.indices()(i) = position[minimumDegree.indices()(i)];
    }
    pinv_ = p_.inverse();

    // A column joins the block of the one before when it is that column's only child and its
    // pattern is that column's less the diagonal.
    supernodes_.clear();
    superOfColumn_.assign(n_, 0);
    factorNonZeros_ = 0;
    for (int j = 0; j < n_; ++j) {
        const bool joins = j > 0 && postParent[j - 1] == j && children[j] == 1 &&
                           postCount[j - 1] == postCount[j] + 1;
        if (!joins) {
            Supernode s;
            s.first = j;
            s.rowCount = postCount[j] + 1;
            supernodes_.push_back(s);
        }
        ++supernodes_.back().width;
        superOfColumn_[j] = static_cast<int>(supernodes_.size()) - 1;
        factorNonZeros_ += postCount[j];
    }
    std::ptrdiff_t rowTotal = 0;
    std::ptrdiff_t valueTotal = 0;
    for (Supernode& s : supernodes_) {
        s.rows = rowTotal;
        s.values = valueTotal;
        rowTotal += s.rowCount;
        valueTotal += static_cast<std::ptrdiff_t>(s.rowCount) * s.width;
    }

    // Each block's rows: its columns, the rows below them in the matrix, and the rows below it
    // of the blocks whose last column it is the parent of.
    const int blocks = static_cast<int>(supernodes_.size());
    std::vector<int> childHead(blocks, -1);
    std::vector<int> childNext(blocks, -1);
    for (int b = blocks - 1; b >= 0; --b) {
        const int last = supernodes_[b].first + supernodes_[b].width - 1;
        if (postParent[last] != -1) {
            const int up = superOfColumn_[postParent[last]];
            childNext[b] = childHead[up];
            childHead[up] = b;
        }
    }
    const Matrix lower = PermutedLower(upper);
    rows_.assign(rowTotal, 0);
    std::vector<int> mark(n_, -1);
    for (int b = 0; b < blocks; ++b) {
        const Supernode& s = supernodes_[b];
        const int last = s.first + s.width - 1;
        int* rows = rows_.data() + s.rows;
        int length = 0;
        const auto add = [&](int i) {
            if (i > last && mark[i] != b) {
                if (length >= s.rowCount) {
                    throw std::logic_error("struttura del fattore incoerente");
                }
                mark[i] = b;
                rows[length++] = i;
            }
        };
        for (int j = s.first; j <= last; ++j) {
            rows[length++] = j;
        }
        for (int j = s.first; j <= last; ++j) {
            for (Matrix::InnerIterator it(lower, j); it; ++it) {
                add(static_cast<int>(it.row()));
            }
        }
        for (int c = childHead[b]; c != -1; c = childNext[c]) {
            const Supernode& child = supernodes_[c];
            for (int r = child.width; r < child.rowCount; ++r) {
                add(rows_[child.rows + r]);
            }
        }
        if (length != s.rowCount) {
            throw std::logic_error("struttura del fattore incoerente");
        }
        std::sort(rows + s.width, rows + length);
    }
    // Set to zero by each factorisation.
    values_ = std::make_unique_for_overwrite<double[]>(valueTotal);
    valueCount_ = valueTotal;
    d_.resize(n_);
}

void SupernodalLdlt::factorize(const Matrix& upper) {
    FixProductBlocking();
    if (upper.cols() != n_ || upper.rows() != n_) {
        throw std::invalid_argument("matrice di dimensioni diverse da quella analizzata");
    }
    const Matrix lower = PermutedLower(upper);
    std::fill_n(values_.get(), valueCount_, 0.0);
    const int blocks = static_cast<int>(supernodes_.size());
    // Blocks already factorised wait in the list of the block their next rows update.
    std::vector<int> waitingHead(blocks, -1);
    std::vector<int> waitingNext(blocks, -1);
    std::vector<int> nextRow(blocks, 0);
    std::vector<int> relative(n_, 0);
    std::vector<int> owner(n_, -1);
    info_ = Eigen::Success;
    for (int b = 0; b < blocks; ++b) {
        const Supernode& s = supernodes_[b];
        const int* rows = rows_.data() + s.rows;
        for (int r = 0; r < s.rowCount; ++r) {
            relative[rows[r]] = r;
            owner[rows[r]] = b;
        }
        auto block = Block(s);
        for (int j = s.first; j < s.first + s.width; ++j) {
            for (Matrix::InnerIterator it(lower, j); it; ++it) {
                const int i = static_cast<int>(it.row());
                if (owner[i] != b) {
                    throw std::invalid_argument(
                        "matrice con una struttura diversa da quella analizzata");
                }
                block(relative[i], j - s.first) += it.value();
            }
        }
        for (int d = waitingHead[b]; d != -1;) {
            const int following = waitingNext[d];
            const Supernode& source = supernodes_[d];
            const int* sourceRows = rows_.data() + source.rows;
            const int from = nextRow[d];
            int to = from;
            while (to < source.rowCount && sourceRows[to] < s.first + s.width) {
                ++to;
            }
            AddUpdate(s, source, from, to, relative);
            nextRow[d] = to;
            if (to < source.rowCount) {
                const int up = superOfColumn_[sourceRows[to]];
                waitingNext[d] = waitingHead[up];
                waitingHead[up] = d;
            }
            d = following;
        }
        if (!FactorBlock(s)) {
            info_ = Eigen::NumericalIssue;
            return;
        }
        nextRow[b] = s.width;
        if (s.width < s.rowCount) {
            const int up = superOfColumn_[rows[s.width]];
            waitingNext[b] = waitingHead[up];
            waitingHead[up] = b;
        }
    }
}

// target -= (rows from..end of source) D (rows from..to of source)^T, the rows from..to being
// the source's rows that fall among the target's columns.
void SupernodalLdlt::AddUpdate(const Supernode& target, const Supernode& source, int from, int to,
                               const std::vector<int>& relative) {
    const int across = to - from;
    const int down = source.rowCount - from;
    const std::size_t need = static_cast<std::size_t>(across) * (source.width + down);
    if (work_.size() < need) {
        work_.resize(need);
    }
    const auto sourceBlock = Block(source);
    Eigen::Map<Eigen::MatrixXd> scaled(work_.data(), across, source.width);
    scaled =
        sourceBlock.middleRows(from, across) * d_.segment(source.first, source.width).asDiagonal();
    Eigen::Map<Eigen::MatrixXd> update(
        work_.data() + static_cast<std::ptrdiff_t>(across) * source.width, down, across);
    update.noalias() = sourceBlock.middleRows(from, down) * scaled.transpose();
    auto targetBlock = Block(target);
    const int* rows = rows_.data() + source.rows + from;
    for (int c = 0; c < across; ++c) {
        double* column = &targetBlock(0, rows[c] - target.first);
        for (int r = c; r < down; ++r) {
            column[relative[rows[r]]] -= update(r, c);
        }
    }
}

// LDL^T of the block's leading square and L below it, a panel of columns at a time.
bool SupernodalLdlt::FactorBlock(const Supernode& s) {
    auto block = Block(s);
    const int m = s.rowCount;
    const int w = s.width;
    for (int k0 = 0; k0 < w; k0 += kPanelWidth) {
        const int k1 = std::min(k0 + kPanelWidth, w);
        for (int k = k0; k < k1; ++k) {
            const double pivot = block(k, k);
            if (pivot == 0.0 || !std::isfinite(pivot)) {
                d_.tail(n_ - s.first - k).setConstant(std::numeric_limits<double>::quiet_NaN());
                return false;
            }
            d_(s.first + k) = pivot;
            block.col(k).segment(k + 1, m - k - 1) /= pivot;
            for (int j = k + 1; j < k1; ++j) {
                block.col(j).segment(j, m - j) -=
                    (pivot * block(j, k)) * block.col(k).segment(j, m - j);
            }
        }
        if (k1 < w) {
            const Eigen::MatrixXd scaled = block.block(k1, k0, w - k1, k1 - k0) *
                                           d_.segment(s.first + k0, k1 - k0).asDiagonal();
            block.block(k1, k1, m - k1, w - k1).noalias() -=
                block.block(k1, k0, m - k1, k1 - k0) * scaled.transpose();
        }
    }
    return true;
}

Eigen::MatrixXd SupernodalLdlt::solve(const Eigen::MatrixXd& rhs) const {
    FixProductBlocking();
    Eigen::MatrixXd y = p_ * rhs;
    Eigen::MatrixXd gathered;
    for (const Supernode& s : supernodes_) {
        const auto block = Block(s);
        auto own = y.middleRows(s.first, s.width);
        block.topRows(s.width).triangularView<Eigen::UnitLower>().solveInPlace(own);
        const int below = s.rowCount - s.width;
        if (below > 0) {
            gathered.noalias() = block.bottomRows(below) * own;
            const int* rows = rows_.data() + s.rows + s.width;
            for (int r = 0; r < below; ++r) {
                y.row(rows[r]) -= gathered.row(r);
            }
        }
    }
    y = d_.asDiagonal().inverse() * y;
    for (auto s = supernodes_.rbegin(); s != supernodes_.rend(); ++s) {
        const auto block = Block(*s);
        auto own = y.middleRows(s->first, s->width);
        const int below = s->rowCount - s->width;
        if (below > 0) {
            const int* rows = rows_.data() + s->rows + s->width;
            gathered.resize(below, y.cols());
            for (int r = 0; r < below; ++r) {
                gathered.row(r) = y.row(rows[r]);
            }
            own.noalias() -= block.bottomRows(below).transpose() * gathered;
        }
        block.topRows(s->width).triangularView<Eigen::UnitLower>().transpose().solveInPlace(own);
    }
    return pinv_ * y;
}

} // namespace orv::solver
