// The families of the code's design combinations a model generates, one home for the rule that
// both the checks of the model and the solver follow.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace orv::model {

// None without CASI; with it, the families of COMBINAZIONI_NTC when the section is given,
// otherwise SLU, RARA, FREQUENTE and QUASI_PERMANENTE, and SISMICA too for a model with a
// response spectrum.
std::vector<CombinationFamily> GeneratedFamilies(const Model& model);

// The family the word names (SLU, RARA, FREQUENTE, QUASI_PERMANENTE, SISMICA, as written), if
// any.
std::optional<CombinationFamily> FamilyNamed(std::string_view word);

} // namespace orv::model
