#include "solver/analysis/seismic_analysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "model/counted.h"
#include "solver/analysis/cqc.h"
#include "solver/analysis/frame_analysis.h"
#include "solver/analysis/modes.h"

namespace orv::solver {

namespace {

// The code's rule: modes up to 85 % of the participating mass, and every mode above 5 %.
constexpr double kEnoughMass = 0.85;
constexpr double kSignificantMode = 0.05;
// The first try; doubled while short of the rule.
constexpr int kFirstCount = 12;
// The most modes sought for a spectrum that sets no limit of its own: a frame that needs more to
// reach 85 % gets the warning that says how far these go.
constexpr int kMostModes = 200;

int DirectionOf(const model::ResponseSpectrum& s) {
    return s.direction == model::SpectrumDirection::kVertical ? kUy : kUx;
}

// The mass of every unknown, and the influence vector of a unit ground displacement per
// direction.
struct MassVectors {
    Eigen::VectorXd mass;
    std::array<Eigen::VectorXd, kDirections> influence;
};

MassVectors MassesOverUnknowns(const Frame& frame) {
    MassVectors v;
    v.mass = Eigen::VectorXd::Zero(frame.unknowns);
    for (Eigen::VectorXd& r : v.influence) {
        r = Eigen::VectorXd::Zero(frame.unknowns);
    }
    for (std::size_t n = 0; n < frame.nodes.size(); ++n) {
        for (int c = 0; c < 3; ++c) {
            const int e = frame.nodes[n].equation[c];
            if (e >= 0) {
                v.mass(e) = frame.masses[n][c];
                if (c < kDirections) {
                    v.influence[static_cast<std::size_t>(c)](e) = 1.0;
                }
            }
        }
    }
    return v;
}

// Turns the shape so that its largest translation (the first of equals) is positive: the same
// sign on every platform.
void SettleSign(const Frame& frame, Eigen::VectorXd& shape) {
    double largest = 0.0;
    for (const FrameNode& node : frame.nodes) {
        for (int c = 0; c < kDirections; ++c) {
            const int e = node.equation[c];
            if (e >= 0 && std::abs(shape(e)) > std::abs(largest)) {
                largest = shape(e);
            }
        }
    }
    if (largest < 0.0) {
        shape = -shape;
    }
}

std::vector<Mode> ModesOf(const Frame& frame, const MassVectors& v,
                          const std::array<double, kDirections>& total,
                          std::vector<Vibration> vibrations) {
    std::vector<Mode> modes;
    for (Vibration& vib : vibrations) {
        Mode mode;
        mode.omega2 = vib.omega2;
        mode.period = 2.0 * std::numbers::pi / std::sqrt(vib.omega2);
        mode.frequency = 1.0 / mode.period;
        SettleSign(frame, vib.shape);
        const Eigen::VectorXd inertia = v.mass.cwiseProduct(vib.shape);
        for (std::size_t d = 0; d < kDirections; ++d) {
            mode.participation[d] = inertia.dot(v.influence[d]);
            mode.massRatio[d] =
                total[d] > 0.0 ? mode.participation[d] * mode.participation[d] / total[d] : 0.0;
        }
        mode.shape = std::move(vib.shape);
        modes.push_back(std::move(mode));
    }
    return modes;
}

// How many of the modes the spectrum takes by the rule, within its limit.
int ModesByRule(const std::vector<Mode>& modes, const model::ResponseSpectrum& s) {
    const auto d = static_cast<std::size_t>(DirectionOf(s));
    int enough = static_cast<int>(modes.size());
    int lastSignificant = 0;
    double sum = 0.0;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        sum += modes[i].massRatio[d];
        if (sum >= kEnoughMass && enough == static_cast<int>(modes.size())) {
            enough = static_cast<int>(i) + 1;
        }
        if (modes[i].massRatio[d] > kSignificantMode) {
            lastSignificant = static_cast<int>(i) + 1;
        }
    }
    const int wanted = std::max(enough, lastSignificant);
    return s.modes > 0 ? std::min(wanted, s.modes) : wanted;
}

double MassOfFirst(const std::vector<Mode>& modes, int count, int direction) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += modes[static_cast<std::size_t>(i)].massRatio[static_cast<std::size_t>(direction)];
    }
    return sum;
}

// The share of the mass in `direction` that the modes found leave out: no mode not yet found can
// carry more.
double MassNotFound(const SeismicResults& results, int direction) {
    if (results.totalMass[static_cast<std::size_t>(direction)] <= 0.0) {
        return 0.0;
    }
    return 1.0 - MassOfFirst(results.modes, static_cast<int>(results.modes.size()), direction);
}

// Whether the modes found settle every spectrum: each has found every mode that may carry more
// than 5 % (so 85 % too), or its limit. Stopping at 85 % could miss a later mode above 5 %.
bool Settled(const SeismicResults& results, const std::vector<model::ResponseSpectrum>& spectra) {
    return std::all_of(spectra.begin(), spectra.end(), [&](const model::ResponseSpectrum& s) {
        return MassNotFound(results, DirectionOf(s)) <= kSignificantMode ||
               (s.modes > 0 && static_cast<int>(results.modes.size()) >= s.modes);
    });
}

std::string Percent(double ratio) {
    char digits[32];
    return {digits, std::to_chars(digits, digits + sizeof digits, 100.0 * ratio,
                                  std::chars_format::fixed, 1)
                        .ptr};
}

// What of the rule the limit of modes left unmet, for the user; empty when the rule is met.
std::string UnmetRule(const SeismicResults& results, const SpectrumResponse& r) {
    const model::ResponseSpectrum& s = r.spectrum;
    const int d = DirectionOf(s);
    const char* const axis = d == kUy ? "Y" : "X";
    std::vector<std::string> unmet;
    if (r.massReached < kEnoughMass) {
        unmet.push_back("la massa partecipante in " + std::string(axis) + " e' il " +
                        Percent(r.massReached) + " %, meno dell'85 % richiesto");
    }
    int leftOut = 0;
    for (std::size_t i = static_cast<std::size_t>(r.modesUsed); i < results.modes.size(); ++i) {
        if (leftOut == 0 &&
            results.modes[i].massRatio[static_cast<std::size_t>(d)] > kSignificantMode) {
            leftOut = static_cast<int>(i) + 1;
        }
    }
    if (leftOut > 0) {
        unmet.push_back("il modo " + std::to_string(leftOut) + ", con il " +
                        Percent(results.modes[static_cast<std::size_t>(leftOut - 1)]
                                    .massRatio[static_cast<std::size_t>(d)]) +
                        " % della massa in " + axis + ", resta escluso benche' sopra il 5 %");
    } else if (MassNotFound(results, d) > kSignificantMode) {
        unmet.push_back("la massa in " + std::string(axis) + " dei modi non cercati, il " +
                        Percent(MassNotFound(results, d)) +
                        " %, supera il 5 %: un modo sopra il 5 % puo' restare escluso");
    }
    if (unmet.empty()) {
        return "";
    }
    const std::string limit =
        s.modes > 0
            ? "limitato a " + model::Counted(static_cast<std::size_t>(s.modes), "modo", "modi")
            : "limitato ai " + std::to_string(results.modes.size()) + " modi cercati";
    std::string text = "spettro \"" + s.name + "\", " + limit + ": " + unmet[0];
    for (std::size_t k = 1; k < unmet.size(); ++k) {
        text += "; inoltre " + unmet[k];
    }
    return text;
}

SpectrumResponse Respond(const Frame& frame, const SeismicResults& results,
                         const model::ResponseSpectrum& s) {
    SpectrumResponse r;
    r.spectrum = s;
    r.shape = ShapeOf(s);
    const int d = DirectionOf(s);
    r.modesUsed = ModesByRule(results.modes, s);
    r.massReached = MassOfFirst(results.modes, r.modesUsed, d);
    const auto used = static_cast<std::size_t>(r.modesUsed);
    std::vector<double> periods;
    r.modalFactor.resize(r.modesUsed);
    std::size_t dominant = 0;
    for (std::size_t i = 0; i < used; ++i) {
        const Mode& mode = results.modes[i];
        periods.push_back(mode.period);
        r.acceleration.push_back(DesignAcceleration(s, r.shape, mode.period));
        r.modalFactor(static_cast<Eigen::Index>(i)) =
            mode.participation[static_cast<std::size_t>(d)] * r.acceleration.back() / mode.omega2;
        if (mode.massRatio[static_cast<std::size_t>(d)] >
            results.modes[dominant].massRatio[static_cast<std::size_t>(d)]) {
            dominant = i;
        }
    }
    if (used > 0) {
        r.displacementFactor = DisplacementFactor(s, r.shape, results.modes[dominant].period);
    }
    r.correlation = CorrelationMatrix(periods, s.damping / 100.0);

    // Every result at once: its modal values for each mode used, then the combination.
    const std::size_t nodes = frame.nodes.size();
    r.displacements.assign(nodes, {0.0, 0.0, 0.0});
    r.reactions.assign(nodes, {0.0, 0.0, 0.0});
    r.endForces.assign(frame.members.size(), Vector6::Zero());
    Eigen::VectorXd values(r.modesUsed);
    const auto combine = [&](const auto& of) {
        for (std::size_t i = 0; i < used; ++i) {
            values(static_cast<Eigen::Index>(i)) =
                r.modalFactor(static_cast<Eigen::Index>(i)) * of(results.modeStates[i]);
        }
        return CombineModal(r.correlation, values);
    };
    for (std::size_t n = 0; n < nodes; ++n) {
        for (int c = 0; c < 3; ++c) {
            r.displacements[n][c] =
                combine([&](const LoadState& m) { return m.displacements[n][c]; });
            r.reactions[n][c] = combine([&](const LoadState& m) { return m.reactions[n][c]; });
        }
    }
    for (std::size_t m = 0; m < frame.members.size(); ++m) {
        for (int c = 0; c < 6; ++c) {
            r.endForces[m](c) =
                combine([&](const LoadState& state) { return state.endForces[m](c); });
        }
    }
    return r;
}

} // namespace

SeismicResults AnalyseSeismic(const Frame& frame, const Factorization& stiffness,
                              const StateOfShape& stateOfShape) {
    SeismicResults results;
    if (frame.masses.empty()) {
        return results;
    }
    const MassVectors v = MassesOverUnknowns(frame);
    for (std::size_t d = 0; d < kDirections; ++d) {
        results.totalMass[d] = v.mass.dot(v.influence[d]);
    }
    const int massive = static_cast<int>((v.mass.array() > 0.0).count());
    if (massive == 0) {
        throw ModelError("Le masse date sono tutte su componenti vincolate o nulle: la struttura "
                         "non ha modi di vibrare.");
    }
    // The most modes any spectrum may take: its limit, or kMostModes; without spectra the
    // first try alone, for the table of modes.
    int most = frame.spectra.empty() ? kFirstCount : 0;
    for (const model::ResponseSpectrum& s : frame.spectra) {
        most = std::max(most, s.modes > 0 ? s.modes : kMostModes);
    }
    most = std::min(most, massive);
    for (int count = std::min(most, kFirstCount);; count = std::min(most, 2 * count)) {
        results.modes =
            ModesOf(frame, v, results.totalMass, LowestVibrations(stiffness, v.mass, count));
        if (count >= most || Settled(results, frame.spectra)) {
            break;
        }
    }
    for (const Mode& mode : results.modes) {
        results.modeStates.push_back(stateOfShape(mode.shape, mode.omega2));
    }
    for (const model::ResponseSpectrum& s : frame.spectra) {
        results.spectra.push_back(Respond(frame, results, s));
        std::string unmet = UnmetRule(results, results.spectra.back());
        if (!unmet.empty()) {
            results.warnings.push_back(std::move(unmet));
        }
    }
    return results;
}

} // namespace orv::solver
