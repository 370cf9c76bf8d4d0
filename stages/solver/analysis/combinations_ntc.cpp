/*
 * Turns the load cases and their action types into the design combinations of the families the
 * model asks for. AddDesignCombinations builds each family's weights through FamilyRule, then
 * Generate appends the combinations to the frame and records the family with the place of its
 * first one. A seismic family is generated once per spectrum, so without spectra it adds nothing.
 * The describing functions read those records back: DescribeChoice starts from the name of a
 * generated combination, so it needs a family already generated into the same frame.
 */
#include "solver/analysis/combinations_ntc.h"

#include <algorithm>

#include "model/design_actions.h"
#include "model/generated_families.h"

namespace orv::solver {

namespace {

using model::ActionType;
using model::CombinationFamily;

// Each pair holds the unfavourable factor first and the favourable one second. With gammas 1.5 and
// 0 and psi0 0.7, an ultimate variable action gets {1.5, 0} when leading and {1.05, 0} when
// accompanying.
CaseWeights Weights(CombinationFamily family, const model::CaseAction& a) {
    CaseWeights w;
    w.name = a.loadCase;
    w.variable = a.type == ActionType::kQ;
    // Both pairs are equal for an action that is not variable, so it can never count as leading.
    if (!w.variable) {
        const bool ultimate = family == CombinationFamily::kUltimate;
        w.leading = w.accompanying =
            ultimate ? std::array{a.gammaUnfavourable, a.gammaFavourable} : std::array{1.0, 1.0};
        return w;
    }
    switch (family) {
    case CombinationFamily::kUltimate:
        w.leading = {a.gammaUnfavourable, a.gammaFavourable};
        w.accompanying = {a.gammaUnfavourable * a.psi0, a.gammaFavourable * a.psi0};
        break;
    case CombinationFamily::kCharacteristic:
        w.leading = {1.0, 0.0};
        w.accompanying = {a.psi0, 0.0};
        break;
    case CombinationFamily::kFrequent:
        w.leading = {a.psi1, 0.0};
        w.accompanying = {a.psi2, 0.0};
        break;
    case CombinationFamily::kQuasiPermanent:
    case CombinationFamily::kSeismic:
        w.leading = w.accompanying = {a.psi2, 0.0};
        break;
    }
    return w;
}

// Whether the leading case makes a difference in the family.
bool AnyLeads(const DesignFamily& f) {
    return std::any_of(f.cases.begin(), f.cases.end(), [](const CaseWeights& c) {
        return c.variable && c.leading != c.accompanying;
    });
}

std::string Name(const Frame& frame, const DesignFamily& f, std::size_t number, int leading) {
    std::string name = std::string(model::LoadWord(f.family)) + " " + std::to_string(number);
    if (f.spectrum >= 0) {
        // The seismic action is no load case: it joins the combination in the envelopes.
        name += " (" + frame.spectra[static_cast<std::size_t>(f.spectrum)].name + ", senza E)";
    } else if (leading >= 0 && AnyLeads(f)) {
        name += " (" + f.cases[static_cast<std::size_t>(leading)].name + " principale)";
    }
    return name;
}

// The family's generated combinations, appended to the frame's.
void Generate(Frame& frame, DesignFamily f) {
    // Taken before anything is appended; it indexes the combinations alone, without the load cases
    // that GeneratedCombination puts ahead of them.
    f.firstCombination = frame.combinations.size();
    std::vector<int> leaders;
    for (std::size_t k = 0; k < f.cases.size(); ++k) {
        // Each variable case leads in turn where leading matters; otherwise the first stands for
        // all, since the others would repeat the same factors.
        if (f.cases[k].variable && (AnyLeads(f) || leaders.empty())) {
            leaders.push_back(static_cast<int>(k));
        }
    }
    // Without variable cases the family still gets one combination, with no leader.
    if (leaders.empty()) {
        leaders.push_back(-1);
    }
    for (const int leading : leaders) {
        Combination& c = frame.combinations.emplace_back();
        // The number starts at 1 in each family, because leadingOf grows only after the name is
        // made.
        c.name = Name(frame, f, f.leadingOf.size() + 1, leading);
        const Choice choice{leading, 0};
        for (std::size_t k = 0; k < f.cases.size(); ++k) {
            const double factor = choice.Factor(f.cases, k);
            if (factor != 0.0) {
                c.terms.push_back({f.cases[k].loadCase, factor});
            }
        }
        f.leadingOf.push_back(leading);
    }
    frame.designFamilies.push_back(std::move(f));
}

} // namespace

DesignFamily FamilyRule(CombinationFamily family, const std::vector<model::CaseAction>& actions,
                        const std::vector<std::string>& caseNames) {
    DesignFamily f;
    f.family = family;
    for (std::size_t c = 0; c < caseNames.size(); ++c) {
        const auto a = std::find_if(actions.begin(), actions.end(), [&](const auto& action) {
            return action.loadCase == caseNames[c];
        });
        if (a == actions.end()) {
            throw ModelError("Il caso \"" + caseNames[c] + "\" non ha un tipo di azione.");
        }
        CaseWeights& w = f.cases.emplace_back(Weights(family, *a));
        // The index into caseNames, which AddDesignCombinations fills in the order of frame.cases.
        w.loadCase = static_cast<int>(c);
    }
    // Choice::other keeps one bit per case, so index 63 is the last one 64 bits can hold.
    if (f.cases.size() > 64) {
        throw ModelError("Le combinazioni della norma si generano per al piu' 64 casi di carico.");
    }
    return f;
}

void AddDesignCombinations(const model::Model& model, Frame& frame) {
    std::vector<std::string> names;
    for (const LoadCase& c : frame.cases) {
        names.push_back(c.name);
    }
    for (const CombinationFamily family : model::GeneratedFamilies(model)) {
        DesignFamily f = FamilyRule(family, model.caseActions, names);
        if (family != CombinationFamily::kSeismic) {
            Generate(frame, std::move(f));
            continue;
        }
        for (std::size_t s = 0; s < frame.spectra.size(); ++s) {
            f.spectrum = static_cast<int>(s);
            // Passed by copy, so the same weights serve the next spectrum.
            Generate(frame, f);
        }
    }
}

bool GeneratedCombination(const Frame& frame, std::size_t state) {
    // States count the load cases first: with 3 cases and a first generated combination at 2, the
    // generated states start at 5.
    return !frame.designFamilies.empty() &&
           state >= frame.cases.size() + frame.designFamilies.front().firstCombination;
}

std::string DescribeChoice(const Frame& frame, const DesignFamily& family, const Choice& choice) {
    // The generated combination of the same leading case, or the only one.
    std::size_t closest = 0;
    // Stays at the first combination when the leader is not listed, as when leading makes no
    // difference and only one was generated.
    for (std::size_t g = 0; g < family.leadingOf.size(); ++g) {
        if (family.leadingOf[g] == choice.leading) {
            closest = g;
        }
    }
    std::string text = frame.combinations[family.firstCombination + closest].name;
    for (std::size_t k = 0; k < family.cases.size(); ++k) {
        const CaseWeights& c = family.cases[k];
        const auto& pair = static_cast<int>(k) == choice.leading ? c.leading : c.accompanying;
        // A set bit is worth naming only where it changes the factor.
        if (((choice.other >> k) & 1u) != 0 && pair[0] != pair[1]) {
            text += ", " + c.name + (c.variable && pair[1] == 0.0 ? " assente" : " favorevole");
        }
    }
    if (choice.alternating != 0) {
        text += choice.alternating > 0 ? ", +E" : ", -E";
    }
    return text;
}

std::string FamilyLabel(const Frame& frame, const DesignFamily& family) {
    std::string label(model::LoadWord(family.family));
    if (family.spectrum < 0 || frame.spectra.size() < 2) {
        return label;
    }
    // Several spectra make several seismic families: each named after its spectrum, in letters a
    // section name and a file name take.
    label += '_';
    for (const char c : frame.spectra[static_cast<std::size_t>(family.spectrum)].name) {
        // Any other byte becomes an underscore, so "A 1" gives "A_1".
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        label += plain ? c : '_';
    }
    return label;
}

} // namespace orv::solver
