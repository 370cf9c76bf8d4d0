#include "solver/analysis/stiffness.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orv::solver {

namespace {

// A member's end components as the stiffness sees them: the unknown of each, whether the
// member holds it (not a released rotation, not a component without an unknown), and the held
// ones in increasing order of their unknowns, as a column of the pattern holds its rows.
struct MemberEnds {
    std::array<int, 6> eq;
    std::array<bool, 6> held;
    std::array<int, 6> ascending;
    int heldCount = 0;
};

MemberEnds EndsOf(const Frame& frame, const FrameMember& m) {
    MemberEnds ends{frame.MemberEquations(m), {}, {}, 0};
    const bool released[6] = {false, false, m.properties.hingeI, false, false, m.properties.hingeJ};
    for (int a = 0; a < 6; ++a) {
        ends.held[a] = ends.eq[a] >= 0 && !released[a];
        if (ends.held[a]) {
            ends.ascending[ends.heldCount++] = a;
        }
    }
    std::sort(ends.ascending.begin(), ends.ascending.begin() + ends.heldCount,
              [&](int a, int b) { return ends.eq[a] < ends.eq[b]; });
    return ends;
}

// The upper triangle's pattern, rows sorted in each column: every diagonal entry, and each pair
// of unknowns that some member holds both of. Values not yet set.
SparseMatrix Pattern(const Frame& frame, const std::vector<MemberEnds>& ends) {
    const int n = frame.unknowns;
    // The members at each node, and the node and component of each unknown.
    std::vector<int> first(frame.nodes.size() + 1, 0);
    for (const FrameMember& m : frame.members) {
        ++first[m.nodeI + 1];
        ++first[m.nodeJ + 1];
    }
    for (std::size_t node = 0; node < frame.nodes.size(); ++node) {
        first[node + 1] += first[node];
    }
    std::vector<int> atNode(static_cast<std::size_t>(first.back()));
    std::vector<int> next(first.begin(), first.end() - 1);
    for (std::size_t m = 0; m < frame.members.size(); ++m) {
        atNode[next[frame.members[m].nodeI]++] = static_cast<int>(m);
        atNode[next[frame.members[m].nodeJ]++] = static_cast<int>(m);
    }
    std::vector<std::pair<int, int>> place(n);
    for (std::size_t node = 0; node < frame.nodes.size(); ++node) {
        for (int c = 0; c < 3; ++c) {
            if (frame.nodes[node].equation[c] >= 0) {
                place[frame.nodes[node].equation[c]] = {static_cast<int>(node), c};
            }
        }
    }

    // Column by column: the unknowns before it that a member at its node holds with it.
    std::vector<int> outer(n + 1, 0);
    std::vector<int> inner;
    inner.reserve(static_cast<std::size_t>(n) + 15 * frame.members.size());
    std::vector<int> seen(n, -1);
    for (int column = 0; column < n; ++column) {
        const auto [node, component] = place[column];
        const std::size_t start = inner.size();
        for (int k = first[node]; k < first[node + 1]; ++k) {
            const MemberEnds& member = ends[atNode[k]];
            const int own = (frame.members[atNode[k]].nodeI == node ? 0 : 3) + component;
            if (!member.held[own]) {
                continue;
            }
            for (int b = 0; b < 6; ++b) {
                const int row = member.eq[b];
                if (member.held[b] && row < column && seen[row] != column) {
                    seen[row] = column;
                    inner.push_back(row);
                }
            }
        }
        inner.push_back(column);
        std::sort(inner.begin() + static_cast<std::ptrdiff_t>(start), inner.end());
        outer[column + 1] = static_cast<int>(inner.size());
    }
    SparseMatrix upper(n, n);
    upper.resizeNonZeros(static_cast<Eigen::Index>(inner.size()));
    std::copy(outer.begin(), outer.end(), upper.outerIndexPtr());
    std::copy(inner.begin(), inner.end(), upper.innerIndexPtr());
    return upper;
}

// Adds a member's stiffness to the entries of the upper triangle it reaches. The member's rows
// of a column come in the column's order, so one pass down the column finds them all. A member
// puts one contribution in each entry, so the order within the member leaves the sums as they are.
void AddMember(SparseMatrix& upper, const MemberEnds& member, const Matrix6& global) {
    const int* const inner = upper.innerIndexPtr();
    const int* const outer = upper.outerIndexPtr();
    double* const value = upper.valuePtr();
    for (int j = 0; j < member.heldCount; ++j) {
        const int b = member.ascending[j];
        const int* row = inner + outer[member.eq[b]];
        for (int i = 0; i <= j; ++i) {
            const int a = member.ascending[i];
            while (*row != member.eq[a]) {
                ++row;
            }
            value[row - inner] += global(a, b);
        }
    }
}

} // namespace

// Each entry is the sum of what the diagonal, the springs and the members put there, added in
// that order, as a list of the contributions summed by position would give it: the first
// contribution added to -0, which leaves every value as it is.
Stiffness AssembleStiffness(const Frame& frame) {
    Stiffness k;
    k.scale.assign(frame.unknowns, 0.0);
    std::vector<MemberEnds> ends;
    ends.reserve(frame.members.size());
    for (const FrameMember& m : frame.members) {
        ends.push_back(EndsOf(frame, m));
    }
    k.upper = Pattern(frame, ends);
    double* const value = k.upper.valuePtr();
    std::fill_n(value, k.upper.nonZeros(), -0.0);
    // The diagonal ends each column of the upper triangle.
    const int* const outer = k.upper.outerIndexPtr();
    for (int e = 0; e < frame.unknowns; ++e) {
        value[outer[e + 1] - 1] += 0.0;
    }
    for (const FrameNode& node : frame.nodes) {
        for (int c = 0; c < 3; ++c) {
            const int e = node.equation[c];
            if (e >= 0 && node.spring[c] != 0.0) {
                value[outer[e + 1] - 1] += node.spring[c];
                k.scale[e] += node.spring[c];
            }
        }
    }
    for (std::size_t n = 0; n < frame.members.size(); ++n) {
        const FrameMember& m = frame.members[n];
        const TimoshenkoMember element = m.Element();
        const Matrix6 global = StiffnessToGlobal(element.stiffness(), m.c, m.s);
        const MemberEnds& member = ends[n];
        const Matrix6& clamped = element.clampedStiffness();
        for (int a = 0; a < 6; ++a) {
            if (!member.held[a]) {
                continue;
            }
            // Translations take the axial and the transverse stiffness; rotations the bending.
            const int o = a < 3 ? 0 : 3;
            k.scale[member.eq[a]] +=
                a % 3 == 2 ? clamped(a, a) : clamped(o, o) + clamped(o + 1, o + 1);
        }
        AddMember(k.upper, member, global);
    }
    return k;
}

int FirstWeakPivot(const Factorization& factorization, const std::vector<double>& scale, int from) {
    const auto& d = factorization.vectorD();
    const auto& order = factorization.permutationPinv().indices();
    for (int k = from; k < d.size(); ++k) {
        const double pivot = d(k);
        if (!std::isfinite(pivot) || pivot <= kPivotTolerance * scale[order(k)]) {
            return k;
        }
    }
    return -1;
}

} // namespace orv::solver
