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

// Elimination tree of a matrix given by the pattern of its upper triangle, by columns:
// parent[j] is the first row below j in column j of the factor, or -1.
std::vector<int> EliminationTree(const std::vector<int>& start, const std::vector<int>& rows) {
    const int n = static_cast<int>(start.size()) - 1;
    std::vector<int> parent(n, -1);
    std::vector<int> ancestor(n, -1);
    for (int k = 0; k < n; ++k) {
        for (int e = start[k]; e < start[k + 1]; ++e) {
            int i = rows[e];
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
std::vector<int> ColumnCounts(const std::vector<int>& start, const std::vector<int>& rows,
                              const std::vector<int>& parent) {
    const int n = static_cast<int>(parent.size());
    std::vector<int> count(n, 0);
    std::vector<int> mark(n, -1);
    for (int k = 0; k < n; ++k) {
        mark[k] = k;
        for (int e = start[k]; e < start[k + 1]; ++e) {
            for (int j = rows[e]; mark[j] != k; j = parent[j]) {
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

SupernodalLdlt::Pattern SupernodalLdlt::Permuted(const Matrix& upper,
                                                 const std::vector<int>& position, bool lower) {
    const int n = static_cast<int>(upper.cols());
    Pattern p;
    p.start.assign(n + 1, 0);
    // An entry (i, j) of the upper triangle lies in the column of the smaller of its new numbers
    // in the lower triangle, of the larger in the upper; its row is the other one.
    struct Place {
        int column;
        int row;
    };
    auto placeOf = [&position, lower](int i, int atJ) {
        const int atI = position[i];
        const int small = std::min(atI, atJ);
        const int large = std::max(atI, atJ);
        return lower ? Place{small, large} : Place{large, small};
    };
    // Entries below the diagonal, if any, are not part of the upper triangle: left out.
    for (int j = 0; j < n; ++j) {
        const int atJ = position[j];
        for (Matrix::InnerIterator it(upper, j); it; ++it) {
            if (it.row() <= j) {
                ++p.start[placeOf(static_cast<int>(it.row()), atJ).column + 1];
            }
        }
    }
    for (int j = 0; j < n; ++j) {
        p.start[j + 1] += p.start[j];
    }
    p.rows.resize(static_cast<std::size_t>(p.start[n]));
    p.entries.resize(p.rows.size());
    std::vector<int> next(p.start.begin(), p.start.end() - 1);
    int entry = 0;
    for (int j = 0; j < n; ++j) {
        const int atJ = position[j];
        for (Matrix::InnerIterator it(upper, j); it; ++it, ++entry) {
            const int i = static_cast<int>(it.row());
            if (i > j) {
                continue;
            }
            const Place place = placeOf(i, atJ);
            const int at = next[place.column]++;
            p.rows[at] = place.row;
            p.entries[at] = entry;
        }
    }
    return p;
}

// Minimum degree ordering, then the tree and the column counts in that order; then renumbered in
// postorder, where the factor's pattern is the same and its blocks contiguous.
SupernodalLdlt::Tree SupernodalLdlt::Order(const Matrix& upper) {
    const Permutation minimumDegree = FillReducingOrder(upper).inverse();
    const std::vector<int> degreePosition(minimumDegree.indices().data(),
                                          minimumDegree.indices().data() + n_);
    std::vector<int> parent;
    std::vector<int> count;
    {
        const Pattern permuted = Permuted(upper, degreePosition, false);
        parent = EliminationTree(permuted.start, permuted.rows);
        count = ColumnCounts(permuted.start, permuted.rows, parent);
    }
    const std::vector<int> post = Postorder(parent);
    std::vector<int> position(n_);
    for (int k = 0; k < n_; ++k) {
        position[post[k]] = k;
    }
    Tree tree{std::vector<int>(n_, -1), std::vector<int>(n_)};
    for (int j = 0; j < n_; ++j) {
        tree.count[position[j]] = count[j];
        if (parent[j] != -1) {
            tree.parent[position[j]] = position[parent[j]];
        }
    }
    p_.resize(n_);
    for (int i = 0; i < n_; ++i) {
        p_.indices()(i) = position[degreePosition[i]];
    }
    pinv_ = p_.inverse();
    return tree;
}

// A column joins the block of the one before when it is that column's only child and its
// pattern is that column's less the diagonal.
void SupernodalLdlt::FindSupernodes(const Tree& tree) {
    std::vector<int> children(n_, 0);
    for (int j = 0; j < n_; ++j) {
        if (tree.parent[j] != -1) {
            ++children[tree.parent[j]];
        }
    }
    supernodes_.clear();
    superOfColumn_.assign(n_, 0);
    factorNonZeros_ = 0;
    for (int j = 0; j < n_; ++j) {
        const bool joins = j > 0 && tree.parent[j - 1] == j && children[j] == 1 &&
                           tree.count[j - 1] == tree.count[j] + 1;
        if (!joins) {
            Supernode s;
            s.first = j;
            s.rowCount = tree.count[j] + 1;
            supernodes_.push_back(s);
        }
        ++supernodes_.back().width;
        superOfColumn_[j] = static_cast<int>(supernodes_.size()) - 1;
        factorNonZeros_ += tree.count[j];
    }
    std::ptrdiff_t rowTotal = 0;
    std::ptrdiff_t valueTotal = 0;
    for (Supernode& s : supernodes_) {
        s.rows = rowTotal;
        s.values = valueTotal;
        rowTotal += s.rowCount;
        valueTotal += static_cast<std::ptrdiff_t>(s.rowCount) * s.width;
    }
    rows_.assign(rowTotal, 0);
    // Set to zero by each factorisation.
    values_ = std::make_unique_for_overwrite<double[]>(valueTotal);
    valueCount_ = valueTotal;
}

// Each block's rows: its columns, the rows below them in the matrix, and the rows below it of
// the blocks whose last column it is the parent of.
void SupernodalLdlt::FindBlockRows(const Tree& tree, const Pattern& lower) {
    const int blocks = static_cast<int>(supernodes_.size());
    std::vector<int> childHead(blocks, -1);
    std::vector<int> childNext(blocks, -1);
    for (int b = blocks - 1; b >= 0; --b) {
        const int last = supernodes_[b].first + supernodes_[b].width - 1;
        if (tree.parent[last] != -1) {
            const int up = superOfColumn_[tree.parent[last]];
            childNext[b] = childHead[up];
            childHead[up] = b;
        }
    }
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
            for (int e = lower.start[j]; e < lower.start[j + 1]; ++e) {
                add(lower.rows[e]);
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
}

// Where each entry of the matrix goes in the blocks (none for an entry below the diagonal),
// kept with the matrix's pattern, against which every matrix to factorise is checked.
void SupernodalLdlt::PlaceEntries(const Matrix& upper, const Pattern& lower) {
    entryStart_.assign(n_ + 1, 0);
    entryRow_.clear();
    entryRow_.reserve(static_cast<std::size_t>(upper.nonZeros()));
    for (int j = 0; j < n_; ++j) {
        for (Matrix::InnerIterator it(upper, j); it; ++it) {
            entryRow_.push_back(static_cast<int>(it.row()));
        }
        entryStart_[j + 1] = static_cast<int>(entryRow_.size());
    }
    entryPlace_.assign(entryRow_.size(), -1);
    std::vector<int> relative(n_, 0);
    for (const Supernode& s : supernodes_) {
        const int* rows = rows_.data() + s.rows;
        for (int r = 0; r < s.rowCount; ++r) {
            relative[rows[r]] = r;
        }
        for (int j = s.first; j < s.first + s.width; ++j) {
            const std::ptrdiff_t column =
                s.values + static_cast<std::ptrdiff_t>(j - s.first) * s.rowCount;
            for (int e = lower.start[j]; e < lower.start[j + 1]; ++e) {
                entryPlace_[lower.entries[e]] = column + relative[lower.rows[e]];
            }
        }
    }
}

void SupernodalLdlt::analyzePattern(const Matrix& upper) {
    n_ = static_cast<int>(upper.cols());
    info_ = Eigen::InvalidInput;
    const Tree tree = Order(upper);
    FindSupernodes(tree);
    const std::vector<int> position(p_.indices().data(), p_.indices().data() + n_);
    const Pattern lower = Permuted(upper, position, true);
    FindBlockRows(tree, lower);
    PlaceEntries(upper, lower);
    d_.resize(n_);
}

void SupernodalLdlt::factorize(const Matrix& upper, const Eigen::VectorXd& scale) {
    FixProductBlocking();
    if (upper.cols() != n_ || upper.rows() != n_ || scale.size() != n_) {
        throw std::invalid_argument("matrice di dimensioni diverse da quella analizzata");
    }
    // The matrix's entries into their blocks, each onto a zero of its own.
    std::fill_n(values_.get(), valueCount_, 0.0);
    int entry = 0;
    for (int j = 0; j < n_; ++j) {
        for (Matrix::InnerIterator it(upper, j); it; ++it, ++entry) {
            if (entry >= entryStart_[j + 1] || it.row() != entryRow_[entry]) {
                throw std::invalid_argument(
                    "matrice con una struttura diversa da quella analizzata");
            }
            if (entryPlace_[entry] >= 0) {
                values_[entryPlace_[entry]] += it.value() * (scale(it.row()) * scale(j));
            }
        }
        if (entry != entryStart_[j + 1]) {
            throw std::invalid_argument("matrice con una struttura diversa da quella analizzata");
        }
    }
    const int blocks = static_cast<int>(supernodes_.size());
    // Blocks already factorised wait in the list of the block their next rows update.
    std::vector<int> waitingHead(blocks, -1);
    std::vector<int> waitingNext(blocks, -1);
    std::vector<int> nextRow(blocks, 0);
    std::vector<int> relative(n_, 0);
    info_ = Eigen::Success;
    for (int b = 0; b < blocks; ++b) {
        const Supernode& s = supernodes_[b];
        const int* rows = rows_.data() + s.rows;
        for (int r = 0; r < s.rowCount; ++r) {
            relative[rows[r]] = r;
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
