/*
 * Finds the largest and smallest displacements, reactions and member actions of each design family
 * without trying every combination of factors. A nodal result is a weighted sum of its case
 * values, so EnvelopeOf picks the worst factors directly. Along a member the worst choice can
 * change from place to place, so the signs of the case diagrams give a short list of candidate
 * choices, whose own diagrams give the extremes. Seismic families then add the magnitude from
 * AlternatingActions, which for bending varies along the member and needs a search. Case states
 * must come first in analysis.states, in the order of Frame::cases.
 */
#include "solver/analysis/envelopes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "solver/analysis/cqc.h"

namespace orv::solver {

namespace {

// Equal parts a member is divided into for its stations: nine places with both ends, before those
// of the diagrams are added.
constexpr int kEqualSteps = 8;

// Which factor of a pair gives more in a sense; the generated one on a tie.
int Pick(const std::array<double, 2>& pair, double e, double sense) {
    // Multiplying by the sense turns the search for a minimum into one for a maximum. With the
    // pair {1.3, 1.0}, e = -10 and sense +1, -10 beats -13 and the result is 1; with e = 0 the two
    // are equal and [0] stays.
    return sense * (pair[1] * e) > sense * (pair[0] * e) ? 1 : 0;
}

// What a variable case of value e adds, in a sense, by leading rather than accompanying.
double LeadingGain(const CaseWeights& c, double e, double sense) {
    // Each role is given its own best factor before the two are compared. With leading {1.5, 0}
    // and accompanying {0.75, 0}, e = 10 gains 7.5 in the sense +1, while e = -10 gains 0 because
    // both roles pick the zero factor.
    return sense * (c.leading[Pick(c.leading, e, sense)] * e -
                    c.accompanying[Pick(c.accompanying, e, sense)] * e);
}

// The choice with the given leading case (-1: none) that makes the result most extreme in one
// sense: +1 the largest, -1 the smallest.
Choice LedBy(const std::vector<CaseWeights>& cases, const double* values, double sense,
             int leading) {
    Choice choice{leading, 0};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const auto& pair =
            static_cast<int>(k) == leading ? cases[k].leading : cases[k].accompanying;
        // Once the leader is fixed, no case's factor affects another's, so picking each one
        // separately gives the extreme of the whole sum.
        choice.other |= static_cast<std::uint64_t>(Pick(pair, values[k], sense)) << k;
    }
    return choice;
}

// The choice that makes the result most extreme in one sense.
Choice Governing(const std::vector<CaseWeights>& cases, const double* values, double sense) {
    int leading = -1;
    double bestGain = 0.0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const CaseWeights& c = cases[k];
        if (!c.variable) {
            continue;
        }
        const double gain = LeadingGain(c, values[k], sense);
        // The total is the best sum with every case accompanying plus the gain of the one that
        // leads, so the largest gain decides. The first variable case is taken even at a loss,
        // because one must lead: gains of -2 and -1 make the second the leader. On a tie the
        // earlier case stays.
        if (leading < 0 || gain > bestGain) {
            leading = static_cast<int>(k);
            bestGain = gain;
        }
    }
    return LedBy(cases, values, sense, leading);
}

EnvelopeExtreme ExtremeOver(const std::vector<CaseWeights>& cases, const double* values,
                            std::optional<double> alternating, double sense) {
    // The choice is made first and the value then summed from its factors, so the value reported
    // is the one that the reported choice reproduces.
    Choice choice = Governing(cases, values, sense);
    double value = 0.0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        value += choice.Factor(cases, k) * values[k];
    }
    // The seismic action can act either way, so its magnitude always widens the envelope: with 3,
    // a static maximum of 5 becomes 8 and a static minimum of 2 becomes -1. Without it,
    // choice.alternating stays 0.
    if (alternating) {
        choice.alternating = sense > 0.0 ? 1 : -1;
        value += sense * std::abs(*alternating);
    }
    return {value, choice, 0.0};
}

double ActionOf(const Actions& a, int kind) {
    return kind == kAxial ? a.N : kind == kShear ? a.T : a.M;
}

// Keeps the larger (the smaller) of two extremes; the first on a tie.
void Keep(EnvelopeExtreme& kept, const EnvelopeExtreme& candidate, double sense, bool first) {
    // The first candidate must be taken unconditionally: a fresh extreme holds 0, which would
    // otherwise beat a maximum whose candidates are all negative.
    if (first || sense * candidate.value > sense * kept.value) {
        kept = candidate;
    }
}

} // namespace

// `values` holds one value per entry of `cases`, in the same order. The two extremes are
// independent and may have different leading cases. With no cases both are 0, led by -1, before
// any seismic part.
ResultEnvelope EnvelopeOf(const std::vector<CaseWeights>& cases, const double* values,
                          std::optional<double> alternating) {
    return {ExtremeOver(cases, values, alternating, 1.0),
            ExtremeOver(cases, values, alternating, -1.0)};
}

const double* CaseActions::At(std::size_t station, int kind) const {
    // Values lie by station, then kind, then case, so the pointer leads to `cases` adjacent
    // numbers that EnvelopeOf can read directly. With 4 cases, station 2 and kind 1 start at (2 *
    // 3 + 1) * 4 = 28.
    return values.data() + (station * 3 + static_cast<std::size_t>(kind)) * cases;
}

namespace {

// The cases' diagrams of one member.
std::vector<MemberDiagram> CaseDiagrams(const Analysis& analysis, std::size_t member) {
    const Frame& f = analysis.frame;
    std::vector<MemberDiagram> diagrams;
    diagrams.reserve(f.cases.size());
    for (std::size_t c = 0; c < f.cases.size(); ++c) {
        // Position c names the same case in f.cases and in analysis.states, whose later entries
        // are combinations.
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
            // The ends are recognised by exact comparison, so a station meant as the j end must
            // carry the member's length itself, not a value computed close to it.
            const Actions a = at.x == 0.0      ? d.AtI()
                              : at.x == length ? d.AtJ()
                                               : d.At(at.x, at.beyondPoints);
            for (int kind = 0; kind < 3; ++kind) {
                // This index must match the layout that CaseActions::At reads.
                actions.values[(s * 3 + static_cast<std::size_t>(kind)) * diagrams.size() + c] =
                    ActionOf(a, kind);
            }
        }
    }
    // Moved only now, because the loops above still read `stations`.
    actions.stations = std::move(stations);
    return actions;
}

} // namespace

namespace {

// Gathers the equal steps, the places where each case alone has its extremes, and the inner breaks
// of the loads, sorted by distance from the i end.
std::vector<Station> StationsOf(const std::vector<MemberDiagram>& diagrams, double length) {
    std::vector<double> places;
    for (int step = 0; step <= kEqualSteps; ++step) {
        // The last place is `length` itself and not a quotient, so that the exact comparison in
        // ActionsOf holds whatever the number of steps.
        places.push_back(step == kEqualSteps ? length : length * step / kEqualSteps);
    }
    std::vector<double> breaks;
    for (const MemberDiagram& d : diagrams) {
        for (const ActionRange& r : d.Ranges()) {
            places.push_back(r.max.x);
            places.push_back(r.min.x);
        }
        // The outermost two breaks are left out, which relies on each diagram having at least two.
        breaks.insert(breaks.end(), d.breaks().begin() + 1, d.breaks().end() - 1);
    }
    places.insert(places.end(), breaks.begin(), breaks.end());
    std::sort(places.begin(), places.end());
    // Only exactly equal places merge; two that differ by rounding remain as separate stations.
    places.erase(std::unique(places.begin(), places.end()), places.end());
    std::sort(breaks.begin(), breaks.end());
    std::vector<Station> stations;
    for (const double x : places) {
        // An action may jump at a break, so the place gets two stations, one for each side: a
        // break at 2.0 gives {2.0, false} and then {2.0, true}. SeismicBending relies on such
        // pairs being adjacent and sharing their x.
        if (std::binary_search(breaks.begin(), breaks.end(), x)) {
            stations.push_back({x, false});
        }
        stations.push_back({x, true});
    }
    return stations;
}

// The middle of every stretch of a member where no case's load changes and none of its N, T
// and M changes sign.
std::vector<Station> SteadyStretches(const std::vector<MemberDiagram>& diagrams, double length) {
    std::vector<double> bounds{0.0, length};
    for (const MemberDiagram& d : diagrams) {
        bounds.insert(bounds.end(), d.breaks().begin() + 1, d.breaks().end() - 1);
        const std::vector<double> changes = d.SignChanges();
        bounds.insert(bounds.end(), changes.begin(), changes.end());
    }
    std::sort(bounds.begin(), bounds.end());
    std::vector<Station> middles;
    for (std::size_t b = 0; b + 1 < bounds.size(); ++b) {
        const double middle = 0.5 * (bounds[b] + bounds[b + 1]);
        // Repeated bounds make stretches of no length, and very close ones can have a middle that
        // rounds onto a bound. Both are dropped, which is why the bounds need no removal of
        // duplicates.
        if (bounds[b] < middle && middle < bounds[b + 1]) {
            middles.push_back({middle, true});
        }
    }
    return middles;
}

// The distinct choices met, in the order met.
class Choices {
  public:
    void Add(const Choice& c) {
        // The order is kept because Envelopes gives a tie to the earlier candidate.
        if (std::find(list_.begin(), list_.end(), c) == list_.end()) {
            list_.push_back(c);
        }
    }
    const std::vector<Choice>& list() const { return list_; }

  private:
    std::vector<Choice> list_;
};

// The signs of the cases' values in one stretch for one kind: bit k of `positive`, case k
// positive; of `negative`, negative.
struct SignPattern {
    std::uint64_t positive = 0;
    std::uint64_t negative = 0;
    friend bool operator==(const SignPattern&, const SignPattern&) = default;
};

// The patterns met in the steady stretches, each once, in the order met.
std::vector<SignPattern> PatternsOf(const CaseActions& middles) {
    std::vector<SignPattern> patterns;
    for (std::size_t s = 0; s < middles.stations.size(); ++s) {
        for (int kind = 0; kind < 3; ++kind) {
            const double* values = middles.At(s, kind);
            SignPattern pattern;
            for (std::size_t k = 0; k < middles.cases; ++k) {
                const std::uint64_t bit = std::uint64_t{1} << k;
                // A zero value sets neither bit: values 5, 0 and -2 give positive 001 and negative
                // 100 in binary. The patterns hold no factors, so one list per member serves all
                // the families.
                pattern.positive |= values[k] > 0.0 ? bit : 0;
                pattern.negative |= values[k] < 0.0 ? bit : 0;
            }
            if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end()) {
                patterns.push_back(pattern);
            }
        }
    }
    return patterns;
}

// Every choice that can govern a result of the member somewhere. In a steady stretch the signs
// of the cases' values fix each factor but the leading case's, and the sign of what each case
// gains by leading: the leader is one of those that gain, or, when none does, the first that
// loses nothing, or, when all lose, any of them. So each pattern of signs met gives, in each
// sense, the choices led by those cases.
std::vector<Choice> Candidates(const DesignFamily& family,
                               const std::vector<SignPattern>& patterns) {
    Choices choices;
    std::vector<double> signs(family.cases.size());
    std::vector<int> gaining, even, losing;
    for (const auto& [positive, negative] : patterns) {
        for (std::size_t k = 0; k < signs.size(); ++k) {
            // Unit values are enough, since scaling a value by a positive number changes neither
            // the factor Pick takes nor the sign of LeadingGain. Bit k is a position in
            // Frame::cases, which is also the order of family.cases.
            signs[k] = (positive >> k & 1u) != 0 ? 1.0 : (negative >> k & 1u) != 0 ? -1.0 : 0.0;
        }
        for (const double sense : {1.0, -1.0}) {
            gaining.clear();
            even.clear();
            losing.clear();
            for (std::size_t k = 0; k < family.cases.size(); ++k) {
                const CaseWeights& c = family.cases[k];
                if (!c.variable) {
                    continue;
                }
                const double gain = LeadingGain(c, signs[k], sense);
                (gain > 0.0 ? gaining : gain == 0.0 ? even : losing).push_back(static_cast<int>(k));
            }
            // Signs alone cannot rank several gaining or several losing cases, as that depends on
            // magnitudes which vary along the stretch, so all of them become candidates. The -1
            // stands for a family without variable cases.
            const std::vector<int> leaders = !gaining.empty()  ? gaining
                                             : !even.empty()   ? std::vector{even.front()}
                                             : !losing.empty() ? losing
                                                               : std::vector{-1};
            for (const int leading : leaders) {
                choices.Add(LedBy(family.cases, signs.data(), sense, leading));
            }
        }
    }
    return choices.list();
}

// The golden-section search for the most extreme value of f in (lo, hi), in a sense.
template <typename F>
std::pair<double, double> GoldenSearch(const F& f, double lo, double hi, double sense) {
    // This ratio lets one probe be reused at each step, since its square is 1 minus itself. On (0,
    // 1) the probes are at 0.382 and 0.618; if the first is better the interval becomes (0,
    // 0.618), where 0.382 is already the upper probe. The result is the true extreme only if f has
    // a single one inside; otherwise it may be a local one.
    constexpr double kRatio = 0.6180339887498949;
    constexpr int kSteps = 60;
    double a = lo, b = hi;
    double x1 = b - kRatio * (b - a), x2 = a + kRatio * (b - a);
    double f1 = sense * f(x1), f2 = sense * f(x2);
    // Sixty steps shrink the interval to about 3e-13 of its width. The loop ends sooner once
    // rounding no longer keeps the probes in strict order between the ends.
    for (int step = 0; step < kSteps && a < x1 && x1 < x2 && x2 < b; ++step) {
        if (f1 > f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - kRatio * (b - a);
            f1 = sense * f(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + kRatio * (b - a);
            f2 = sense * f(x2);
        }
    }
    return f1 > f2 ? std::pair(x1, sense * f1) : std::pair(x2, sense * f2);
}

// M of a seismic family along a member: the most extreme of the exact envelopes at the
// stations, then, when it falls inside a stretch, the search near it along its choice's diagram
// with the seismic magnitude, which keeps any better value it finds.
ResultEnvelope SeismicBending(const Analysis& analysis, const DesignFamily& family,
                              std::size_t member, const CaseActions& stations,
                              const AlternatingActions& seismic) {
    const std::vector<Station>& at = stations.stations;
    ResultEnvelope best;
    std::size_t maxAt = 0, minAt = 0;
    for (std::size_t s = 0; s < at.size(); ++s) {
        const ResultEnvelope r =
            EnvelopeOf(family.cases, stations.At(s, kBending), seismic.At(kBending, at[s].x));
        // The first station sets both extremes, since the initial zeros are not results.
        // EnvelopeOf leaves x at 0, so the station's place is filled in here.
        if (s == 0 || r.max.value > best.max.value) {
            best.max = {r.max.value, r.max.choice, at[s].x};
            maxAt = s;
        }
        if (s == 0 || r.min.value < best.min.value) {
            best.min = {r.min.value, r.min.choice, at[s].x};
            minAt = s;
        }
    }
    for (const auto& [extreme, s, sense] :
         {std::tuple(&best.max, maxAt, 1.0), std::tuple(&best.min, minAt, -1.0)}) {
        // An extreme at a member end, or on one side of a break, has no stretch on both sides to
        // search, and its station value stands.
        if (s == 0 || s + 1 >= at.size() || at[s].x == at[s - 1].x || at[s].x == at[s + 1].x) {
            continue;
        }
        // The search keeps the station's choice fixed. ChoiceDiagram covers the load cases only,
        // so the seismic part is added below with the sign recorded in the choice.
        const MemberDiagram d = ChoiceDiagram(analysis, family, member, extreme->choice);
        const double sign = extreme->choice.alternating;
        const auto [x, value] = GoldenSearch(
            [&](double where) {
                return d.At(where).M + sign * seismic.At(kBending, where).value_or(0.0);
            },
            at[s - 1].x, at[s + 1].x, sense);
        Keep(*extreme, {value, extreme->choice, x}, sense, false);
    }
    return best;
}

} // namespace

std::vector<Station> SampleStations(const Analysis& analysis, std::size_t member) {
    return StationsOf(CaseDiagrams(analysis, member),
                      analysis.frame.members[member].properties.length);
}

CaseActions ActionsAt(const Analysis& analysis, std::size_t member, std::vector<Station> stations) {
    // The stations may come from elsewhere than SampleStations; the values keep the order in which
    // they are given.
    return ActionsOf(CaseDiagrams(analysis, member),
                     analysis.frame.members[member].properties.length, std::move(stations));
}

// Superposes the cases, scaling each one's span loads and end forces by the same factor so that
// the two stay in equilibrium along the member. The choice's seismic sign has no effect here,
// because Factor does not read it.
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

AlternatingActions::AlternatingActions(const Analysis& analysis, const DesignFamily& family,
                                       std::size_t member) {
    // A family without a spectrum leaves present_ unset, and At then returns nothing.
    if (family.spectrum < 0) {
        return;
    }
    const SeismicResults& seismic = analysis.seismic;
    const SpectrumResponse& r = seismic.spectra[static_cast<std::size_t>(family.spectrum)];
    const MemberProperties& p = analysis.frame.members[member].properties;
    Eigen::VectorXd axial(r.modesUsed), shear(r.modesUsed), atI(r.modesUsed), atJ(r.modesUsed);
    for (Eigen::Index i = 0; i < r.modesUsed; ++i) {
        // A mode loads no span, so its N and T are constant and its M is a straight line; the end
        // values describe it completely.
        const MemberDiagram d(p, SpanLoad{},
                              seismic.modeStates[static_cast<std::size_t>(i)].endForces[member]);
        const Actions start = d.AtI(), end = d.AtJ();
        axial(i) = r.modalFactor(i) * start.N;
        shear(i) = r.modalFactor(i) * start.T;
        atI(i) = r.modalFactor(i) * start.M;
        atJ(i) = r.modalFactor(i) * end.M;
    }
    present_ = true;
    length_ = p.length;
    axial_ = CombineModal(r.correlation, axial);
    shear_ = CombineModal(r.correlation, shear);
    const Eigen::VectorXd change = atJ - atI;
    // The moment of mode i at t = x / length is atI + t * change. Putting this into the quadratic
    // combination gives a + 2bt + ct^2, so three numbers replace a sum over the pairs of modes at
    // each place. Folding the two mixed terms into 2b relies on the correlation being symmetric.
    a_ = atI.dot(r.correlation * atI);
    b_ = atI.dot(r.correlation * change);
    c_ = change.dot(r.correlation * change);
}

std::optional<double> AlternatingActions::At(int kind, double x) const {
    if (!present_) {
        return std::nullopt;
    }
    if (kind != kBending) {
        // N and T have one magnitude for the whole member, so x is ignored.
        return kind == kAxial ? axial_ : shear_;
    }
    const double t = x / length_;
    // One mode with moments 2 and -4 at the ends has a = 4, b = -12 and c = 36; at mid-length 4 +
    // (-24 + 18) * 0.5 = 1, the magnitude of 2 - 3. The floor at zero guards the root against
    // rounding where the moments cancel.
    return std::sqrt(std::max(0.0, a_ + (2.0 * b_ + c_ * t) * t));
}

// Returns one envelope per design family, in the order of Frame::designFamilies. Nodes are handled
// family by family, members one at a time with the families inside, so that the diagrams and sign
// patterns of a member are computed once.
std::vector<FamilyEnvelope> Envelopes(const Analysis& analysis) {
    const Frame& f = analysis.frame;
    std::vector<FamilyEnvelope> envelopes(f.designFamilies.size());
    if (envelopes.empty()) {
        return envelopes;
    }
    std::vector<double> values(f.cases.size());
    for (std::size_t fam = 0; fam < envelopes.size(); ++fam) {
        FamilyEnvelope& e = envelopes[fam];
        const DesignFamily& family = f.designFamilies[fam];
        const SpectrumResponse* seismic =
            family.spectrum >= 0
                ? &analysis.seismic.spectra[static_cast<std::size_t>(family.spectrum)]
                : nullptr;
        e.family = fam;
        e.displacements.resize(f.nodes.size());
        e.reactions.resize(f.nodes.size());
        e.members.resize(f.members.size());
        for (std::size_t n = 0; n < f.nodes.size(); ++n) {
            for (int k = 0; k < 3; ++k) {
                for (std::size_t c = 0; c < family.cases.size(); ++c) {
                    // The index c serves both arrays because family.cases follows the order of
                    // Frame::cases.
                    values[c] = analysis.states[c].displacements[n][k];
                }
                // The displacements of the design spectrum times mu_d, as the code has them.
                e.displacements[n][k] = EnvelopeOf(
                    family.cases, values.data(),
                    seismic
                        ? std::optional(seismic->displacementFactor * seismic->displacements[n][k])
                        : std::nullopt);
                for (std::size_t c = 0; c < family.cases.size(); ++c) {
                    values[c] = analysis.states[c].reactions[n][k];
                }
                // The reactions take the spectrum's values as they are, without
                // displacementFactor.
                e.reactions[n][k] =
                    EnvelopeOf(family.cases, values.data(),
                               seismic ? std::optional(seismic->reactions[n][k]) : std::nullopt);
            }
        }
    }
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        const double length = f.members[m].properties.length;
        const std::vector<MemberDiagram> diagrams = CaseDiagrams(analysis, m);
        const std::vector<SignPattern> patterns =
            PatternsOf(ActionsOf(diagrams, length, SteadyStretches(diagrams, length)));
        // Filled by the first seismic family that needs it and shared by the later ones on this
        // member.
        std::optional<CaseActions> stations;
        for (FamilyEnvelope& e : envelopes) {
            const DesignFamily& family = f.designFamilies[e.family];
            const std::vector<Choice> candidates = Candidates(family, patterns);
            for (std::size_t g = 0; g < candidates.size(); ++g) {
                // The extremes come from the candidate's own diagram and so can lie between
                // stations.
                const auto ranges = ChoiceDiagram(analysis, family, m, candidates[g]).Ranges();
                for (int kind = 0; kind < 3; ++kind) {
                    ResultEnvelope& kept = e.members[m][kind];
                    const ActionRange& r = ranges[kind];
                    Keep(kept.max, {r.max.value, candidates[g], r.max.x}, 1.0, g == 0);
                    Keep(kept.min, {r.min.value, candidates[g], r.min.x}, -1.0, g == 0);
                }
            }
            const AlternatingActions seismic(analysis, family, m);
            if (!seismic.present()) {
                continue;
            }
            for (const int kind : {kAxial, kShear}) {
                // The magnitude is the same along the member and for any choice of factors, so it
                // shifts the static extremes without moving them: with 30, an N between -40 and
                // 120 becomes -70 and 150. The place asked for does not matter.
                const double magnitude = *seismic.At(kind, 0.0);
                ResultEnvelope& kept = e.members[m][kind];
                kept.max.value += magnitude;
                kept.max.choice.alternating = 1;
                kept.min.value -= magnitude;
                kept.min.choice.alternating = -1;
            }
            if (!stations) {
                stations = ActionsOf(diagrams, length, StationsOf(diagrams, length));
            }
            // This replaces the static bending envelope found above. The seismic moment varies
            // along the member, so the sum can peak at another place and with another choice than
            // the static part alone.
            e.members[m][kBending] = SeismicBending(analysis, family, m, *stations, seismic);
        }
    }
    return envelopes;
}

} // namespace orv::solver
