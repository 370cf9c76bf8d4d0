#include "solver/analysis/stiffness.h"

#include <cmath>

namespace orv::solver {

Stiffness AssembleStiffness(const Frame& frame) {
    Stiffness k;
    k.scale.assign(frame.unknowns, 0.0);
    std::vector<Eigen::Triplet<double, int>> entries;
    entries.reserve(frame.members.size() * 21 + frame.unknowns);
    for (int e = 0; e < frame.unknowns; ++e) {
        entries.emplace_back(e, e, 0.0);
    }
    for (const FrameNode& node : frame.nodes) {
        for (int c = 0; c < 3; ++c) {
            const int e = node.equation[c];
            if (e >= 0 && node.spring[c] != 0.0) {
                entries.emplace_back(e, e, node.spring[c]);
                k.scale[e] += node.spring[c];
            }
        }
    }
    for (const FrameMember& m : frame.members) {
        const TimoshenkoMember element = m.Element();
        const Matrix6 global = StiffnessToGlobal(element.stiffness(), m.c, m.s);
        const std::array<int, 6> eq = frame.MemberEquations(m);
        const Matrix6& clamped = ClampedStiffness(m.properties);
        const bool released[6] = {false, false, m.properties.hingeI,
                                  false, false, m.properties.hingeJ};
        for (int a = 0; a < 6; ++a) {
            if (eq[a] < 0 || released[a]) {
                continue;
            }
            // Translations take the axial and the transverse stiffness; rotations the bending.
            const int o = a < 3 ? 0 : 3;
            k.scale[eq[a]] += a % 3 == 2 ? clamped(a, a) : clamped(o, o) + clamped(o + 1, o + 1);
            for (int b = 0; b < 6; ++b) {
                if (eq[b] >= eq[a] && !released[b]) {
                    entries.emplace_back(eq[a], eq[b], global(a, b));
                }
            }
        }
    }
    k.upper.resize(frame.unknowns, frame.unknowns);
    k.upper.setFromTriplets(entries.begin(), entries.end());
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
