/*
 * Maps action types, variable categories and combination families to their words and code factors,
 * and derives the seismic masses from the model's load cases. The lookups are plain switches that
 * keep no state. SeismicMassCases does not consult them: it takes each psi2 from the case itself.
 */
#include "model/design_actions.h"

namespace orv::model {

// G1 leaves the switch and shares the last return, so a value outside the listed cases also reads
// "G1". Without a default label, a compiler that warns about unhandled enumerators can point out a
// new one.
std::string_view LoadWord(ActionType type) {
    switch (type) {
    case ActionType::kG2:
        return "G2";
    case ActionType::kP:
        return "P";
    case ActionType::kQ:
        return "Q";
    case ActionType::kG1:
        break;
    }
    return "G1";
}

std::string_view LoadWord(VariableCategory category) {
    switch (category) {
    case VariableCategory::kA:
        return "A";
    case VariableCategory::kB:
        return "B";
    case VariableCategory::kC:
        return "C";
    case VariableCategory::kD:
        return "D";
    case VariableCategory::kE:
        return "E";
    case VariableCategory::kF:
        return "F";
    case VariableCategory::kG:
        return "G";
    case VariableCategory::kH:
        return "H";
    case VariableCategory::kI:
        return "I";
    case VariableCategory::kK:
        return "K";
    case VariableCategory::kWind:
        return "vento";
    case VariableCategory::kSnow:
        return "neve";
    case VariableCategory::kSnowHigh:
        return "neve_alta";
    case VariableCategory::kTemperature:
        return "temperatura";
    case VariableCategory::kNone:
        break;
    }
    return "";
}

std::string_view LoadWord(CombinationFamily family) {
    switch (family) {
    case CombinationFamily::kCharacteristic:
        return "RARA";
    case CombinationFamily::kFrequent:
        return "FREQUENTE";
    case CombinationFamily::kQuasiPermanent:
        return "QUASI_PERMANENTE";
    case CombinationFamily::kSeismic:
        return "SISMICA";
    case CombinationFamily::kUltimate:
        break;
    }
    return "SLU";
}

// H has factors that are all zero, which is not the same as the empty result of I, K and kNone:
// test the optional, not the numbers.
std::optional<PsiFactors> CategoryPsi(VariableCategory category) {
    switch (category) {
    case VariableCategory::kA:
    case VariableCategory::kB:
    case VariableCategory::kG:
        return PsiFactors{0.7, 0.5, 0.3};
    case VariableCategory::kC:
    case VariableCategory::kD:
    case VariableCategory::kF:
        return PsiFactors{0.7, 0.7, 0.6};
    case VariableCategory::kE:
        return PsiFactors{1.0, 0.9, 0.8};
    case VariableCategory::kH:
        return PsiFactors{0.0, 0.0, 0.0};
    case VariableCategory::kWind:
        return PsiFactors{0.6, 0.2, 0.0};
    case VariableCategory::kSnow:
        return PsiFactors{0.5, 0.2, 0.0};
    case VariableCategory::kSnowHigh:
        return PsiFactors{0.7, 0.5, 0.2};
    case VariableCategory::kTemperature:
        return PsiFactors{0.6, 0.5, 0.0};
    case VariableCategory::kI:
    case VariableCategory::kK:
    case VariableCategory::kNone:
        break;
    }
    return std::nullopt;
}

// The unfavourable factor comes first, the favourable second. A Q that helps is multiplied by 0
// and drops out, while a G1 that helps still counts at 1.
PartialFactors DefaultGamma(ActionType type) {
    switch (type) {
    case ActionType::kG2:
        return {1.5, 0.8};
    case ActionType::kP:
        return {1.0, 1.0};
    case ActionType::kQ:
        return {1.5, 0.0};
    case ActionType::kG1:
        break;
    }
    return {1.3, 1.0};
}

std::vector<MassCase> SeismicMassCases(const Model& model) {
    // Masses given explicitly replace the derived ones as a whole; the two are not merged. Without
    // a spectrum the given list is returned even when empty.
    if (!model.massCases.empty() || model.spectra.empty()) {
        return model.massCases;
    }
    std::vector<MassCase> cases;
    for (const CaseAction& a : model.caseActions) {
        // Cases G1, G2 and a Q with psi2 0.3 give factors 1, 1 and 0.3. A Q whose psi2 is 0 adds
        // no entry, and neither does a P.
        if (a.type == ActionType::kG1 || a.type == ActionType::kG2) {
            cases.push_back({a.loadCase, 1.0});
        } else if (a.type == ActionType::kQ && a.psi2 > 0.0) {
            cases.push_back({a.loadCase, a.psi2});
        }
    }
    return cases;
}

} // namespace orv::model
