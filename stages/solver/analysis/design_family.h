// A family of the code's design combinations (NTC 2018) as the analysis uses it: how the family
// weighs each load case, which generated combinations stand for it, and its envelopes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

namespace orv::solver {

// The factors a family may give one load case. A case takes the pair of its role: a permanent
// case has one role, a variable case leads or accompanies. In each pair, [0] is the choice of
// the generated combinations (unfavourable; present) and [1] the other one (favourable; absent).
struct CaseWeights {
    int loadCase = 0; // position in Frame::cases
    std::string name;
    bool variable = false;
    std::array<double, 2> leading{0.0, 0.0};
    std::array<double, 2> accompanying{0.0, 0.0};
};

// One choice the code allows: the leading variable case and, per case, which of its factors.
struct Choice {
    int leading = -1;        // index in DesignFamily::cases; -1 without variable cases
    std::uint64_t other = 0; // bit k set: case k takes its factor [1]
    // The sign the seismic action is taken with: +1 or -1; 0 in a family without it.
    int alternating = 0;

    friend bool operator==(const Choice&, const Choice&) = default;

    double Factor(const std::vector<CaseWeights>& cases, std::size_t k) const {
        const CaseWeights& c = cases[k];
        const auto& pair = static_cast<int>(k) == leading ? c.leading : c.accompanying;
        return pair[(other >> k) & 1u];
    }
};

struct DesignFamily {
    model::CombinationFamily family = model::CombinationFamily::kUltimate;
    // Of the seismic family, one per spectrum: its position in Frame::spectra; -1 otherwise.
    int spectrum = -1;
    std::vector<CaseWeights> cases; // in the order of Frame::cases
    // The generated combinations: positions in Frame::combinations and their leading cases.
    std::size_t firstCombination = 0;
    std::vector<int> leadingOf;
};

// The largest or smallest value of a result over a family's choices.
struct EnvelopeExtreme {
    double value = 0.0;
    Choice choice;
    double x = 0.0; // for member actions, the distance from the i end
};

struct ResultEnvelope {
    EnvelopeExtreme max;
    EnvelopeExtreme min;
};

struct FamilyEnvelope {
    std::size_t family = 0;                                   // position in Frame::designFamilies
    std::vector<std::array<ResultEnvelope, 3>> displacements; // per node: ux, uy, rz
    std::vector<std::array<ResultEnvelope, 3>> reactions;     // per node: Rx, Ry, Mz
    std::vector<std::array<ResultEnvelope, 3>> members;       // per member: N, T, M
};

} // namespace orv::solver
