// The Italian code's (NTC 2018) data on actions that the design combinations need: the words the
// spreadsheet and the files use for action types, categories and families, the combination
// factors of Tab. 2.5.I and the partial factors of Tab. 2.6.I (STR, column A1).
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace orv::model {

inline constexpr std::array kActionTypes = {ActionType::kG1, ActionType::kG2, ActionType::kP,
                                            ActionType::kQ};

inline constexpr std::array kVariableCategories = {
    VariableCategory::kA,        VariableCategory::kB,          VariableCategory::kC,
    VariableCategory::kD,        VariableCategory::kE,          VariableCategory::kF,
    VariableCategory::kG,        VariableCategory::kH,          VariableCategory::kI,
    VariableCategory::kK,        VariableCategory::kWind,       VariableCategory::kSnow,
    VariableCategory::kSnowHigh, VariableCategory::kTemperature};

inline constexpr std::array kCombinationFamilies = {
    CombinationFamily::kUltimate, CombinationFamily::kCharacteristic, CombinationFamily::kFrequent,
    CombinationFamily::kQuasiPermanent, CombinationFamily::kSeismic};

std::string_view LoadWord(ActionType type);
std::string_view LoadWord(VariableCategory category); // empty for kNone
std::string_view LoadWord(CombinationFamily family);

struct PsiFactors {
    double psi0 = 0.0;
    double psi1 = 0.0;
    double psi2 = 0.0;
};

// The category's factors; none for I and K, whose factors the user gives, and for kNone.
std::optional<PsiFactors> CategoryPsi(VariableCategory category);

struct PartialFactors {
    double unfavourable = 0.0;
    double favourable = 0.0;
};

// The code's partial factors of an action type (G2 not fully defined).
PartialFactors DefaultGamma(ActionType type);

// The cases whose vertical loads become the seismic masses: those of MASSE when given, otherwise
// for a model with a spectrum and CASI the code's G1 + G2 + sum psi2j Qkj (section 3.2.4): G1 and
// G2 at 1, each Q at its psi2. A model without a spectrum has no masses from CASI alone.
std::vector<MassCase> SeismicMassCases(const Model& model);

} // namespace orv::model
