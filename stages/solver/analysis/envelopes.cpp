#include "solver/analysis/envelopes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orv::solver {

namespace {

constexpr int kEqualSteps = 8;

// The choice that makes the result most extreme in one sense: +1 the largest, -1 the smallest.
Choice Governing(const std::vector<CaseWeights>& cases, const double* values, double sense) {
    Choice choice;
    // Which factor of a pair gives more in this sense; the generated one on a tie.
    const auto pick = [sense](const std::array<double, 2>& pair, double e) {
        return sense * (pair[1] * e) > sense * (pair[0] * e) ? 1 : 0;
    };
    double bestGain = 0.0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const CaseWeights& c = cases[k];
        const double e = values[k];
        const int accompanying = pick(c.accompanying, e);
        choice.other |= static_cast<std::uint64_t>(accompanying) << k;
        if (!c.variable) {
            continue;
        }
        // What leading adds to the case over accompanying.
        const double gain =
            sense * (c.leading[pick(c.leading, e)] * e - c.accompanying[accompanying] * e);
        if (choice.leading < 0 || gain > bestGain) {
            choice.leading = static_cast<int>(k);
            bestGain = gain;
        }
    }
    if (choice.leading >= 0) {
        const auto k = static_cast<std::size_t>(choice.leading);
        const std::uint64_t bit = std::uint64_t{1} << k;
        choice.other = (choice.other & ~bit) |
                       (static_cast<std::uint64_t>(pick(cases[k].leading, values[k])) << k);
    }
    return choice;
}

EnvelopeExtreme ExtremeOver(const std::vector<CaseWeights>& cases, const double* values,
                            double alternating, double sense) {
    const Choice choice = Governing(cases, values, sense);
    double value = 0.0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        value += choice.Factor(cases, k) * values[k];
    }
    return {value + sense * std::abs(alternating), choice, 0.0};
}

double ActionOf(const Actions& a, int kind) {
    return kind == kAxial ? a.N : kind == kShear ? a.T : a.M;
}

// Keeps the larger (the smaller) of two extremes; the first on a tie.
void Keep(EnvelopeExtreme& kept, const EnvelopeExtreme& candidate, double sense, bool first) {
    if (first || sense * candidate.value > sense * kept.value) {
        kept = candidate;
    }
}

} // namespace

ResultEnvelope EnvelopeOf(const std::vector<CaseWeights>& cases, const double* values,
                          double alternating) {
    return {ExtremeOver(cases, values, alternating, 1.0),
            ExtremeOver(cases, values, alternating, -1.0)};
}

const double* CaseActions::At(std::size_t station, int kind) const {
    return values.data() + (station * 3 + static_cast<std::size_t>(kind)) * cases;
}

namespace {

// The cases' diagrams of one member.
std::vector<MemberDiagram> CaseDiagrams(const Analysis& analysis, std::size_t member) {
    const Frame& f = analysis.frame;
    std::vector<MemberDiagram> diagrams;
    diagrams.reserve(f.cases.size());
    for (std::size_t c = 0; c < f.cases.size(); ++c) {
        diagrams.emplace_back(f.members[member].properties, f.cases[c].span[member],
                              analysis.states[c].endForces[member]);
    }
    return diagrams;
}

CaseActions ActionsOf(const std::vector<MemberDiagram>& diagrams, double length,
                      std::vector<Station> stations) {
    CaseActions actions;
    actions.cases = diagrams.size();
    actions.values.resize(stations.size() * 3 * diagrams.size());
    for (std::size_t c = 0; c < diagrams.size(); ++c) {
        const MemberDiagram& d = diagrams[c];
        for (std::size_t s = 0; s < stations.size(); ++s) {
            const Station& at = stations[s];
            const Actions a = at.x == 0.0      ? d.AtI()
                              : at.x == length ? d.AtJ()
                                               : d.At(at.x, at.beyondPoints);
            for (int kind = 0; kind < 3; ++kind) {
                actions.values[(s * 3 + static_cast<std::size_t>(kind)) * diagrams.size() + c] =
                    ActionOf(a, kind);
            }
        }
    }
    actions.stations = std::move(stations);
    return actions;
}

} // namespace

CaseActions SampleMember(const Analysis& analysis, std::size_t member) {
    const double length = analysis.frame.members[member].properties.length;
    const std::vector<MemberDiagram> diagrams = CaseDiagrams(analysis, member);
    std::vector<double> places;
    for (int step = 0; step <= kEqualSteps; ++step) {
        places.push_back(step == kEqualSteps ? length : length * step / kEqualSteps);
    }
    std::vector<double> breaks;
    for (const MemberDiagram& d : diagrams) {
        for (const ActionRange& r : d.Ranges()) {
            places.push_back(r.max.x);
            places.push_back(r.min.x);
        }
        breaks.insert(breaks.end(), d.breaks().begin() + 1, d.breaks().end() - 1);
    }
    places.insert(places.end(), breaks.begin(), breaks.end());
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    std::sort(breaks.begin(), breaks.end());
    std::vector<Station> stations;
    for (const double x : places) {
        if (std::binary_search(breaks.begin(), breaks.end(), x)) {
            stations.push_back({x, false});
        }
        stations.push_back({x, true});
    }
    return ActionsOf(diagrams, length, std::move(stations));
}

CaseActions ActionsAt(const Analysis& analysis, std::size_t member, std::vector<Station> stations) {
    return ActionsOf(CaseDiagrams(analysis, member),
                     analysis.frame.members[member].properties.length, std::move(stations));
}

MemberDiagram ChoiceDiagram(const Analysis& analysis, const DesignFamily& family,
                            std::size_t member, const Choice& choice) {
    const Frame& f = analysis.frame;
    SpanLoad load;
    Vector6 ends = Vector6::Zero();
    for (std::size_t k = 0; k < family.cases.size(); ++k) {
        const double factor = choice.Factor(family.cases, k);
        const auto c = static_cast<std::size_t>(family.cases[k].loadCase);
        load.AddScaled(f.cases[c].span[member], factor);
        ends += factor * analysis.states[c].endForces[member];
    }
    return MemberDiagram(f.members[member].properties, std::move(load), ends);
}

std::vector<FamilyEnvelope> Envelopes(const Analysis& analysis) {
    const Frame& f = analysis.frame;
    std::vector<FamilyEnvelope> envelopes(f.designFamilies.size());
    if (envelopes.empty()) {
        return envelopes;
    }
    std::vector<double> values(f.cases.size());
    for (std::size_t fam = 0; fam < envelopes.size(); ++fam) {
        FamilyEnvelope& e = envelopes[fam];
        const std::vector<CaseWeights>& cases = f.designFamilies[fam].cases;
        e.family = fam;
        e.displacements.resize(f.nodes.size());
        e.reactions.resize(f.nodes.size());
        e.members.resize(f.members.size());
        for (std::size_t n = 0; n < f.nodes.size(); ++n) {
            for (int k = 0; k < 3; ++k) {
                for (std::size_t c = 0; c < cases.size(); ++c) {
                    values[c] = analysis.states[c].displacements[n][k];
                }
                e.displacements[n][k] = EnvelopeOf(cases, values.data());
                for (std::size_t c = 0; c < cases.size(); ++c) {
                    values[c] = analysis.states[c].reactions[n][k];
                }
                e.reactions[n][k] = EnvelopeOf(cases, values.data());
            }
        }
    }
    std::vector<Choice> governing;
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        const CaseActions actions = SampleMember(analysis, m);
        for (FamilyEnvelope& e : envelopes) {
            const DesignFamily& family = f.designFamilies[e.family];
            governing.clear();
            const auto gather = [&governing](const Choice& c) {
                if (std::none_of(governing.begin(), governing.end(), [&c](const Choice& g) {
                        return g.leading == c.leading && g.other == c.other;
                    })) {
                    governing.push_back(c);
                }
            };
            for (std::size_t s = 0; s < actions.stations.size(); ++s) {
                for (int kind = 0; kind < 3; ++kind) {
                    gather(Governing(family.cases, actions.At(s, kind), 1.0));
                    gather(Governing(family.cases, actions.At(s, kind), -1.0));
                }
            }
            for (std::size_t g = 0; g < governing.size(); ++g) {
                const auto ranges = ChoiceDiagram(analysis, family, m, governing[g]).Ranges();
                for (int kind = 0; kind < 3; ++kind) {
                    ResultEnvelope& kept = e.members[m][kind];
                    const ActionRange& r = ranges[kind];
                    Keep(kept.max, {r.max.value, governing[g], r.max.x}, 1.0, g == 0);
                    Keep(kept.min, {r.min.value, governing[g], r.min.x}, -1.0, g == 0);
                }
            }
        }
    }
    return envelopes;
}

} // namespace orv::solver
