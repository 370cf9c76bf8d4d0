/*
 * Chooses the combination families from the model's requests, or from a default set when there are
 * none, and finds a family by the word that LoadWord gives for it.
 */
#include "model/generated_families.h"

#include "model/design_actions.h"

namespace orv::model {

std::vector<CombinationFamily> GeneratedFamilies(const Model& model) {
    if (model.caseActions.empty()) {
        return {};
    }
    if (model.families.empty()) {
        std::vector<CombinationFamily> families = {
            CombinationFamily::kUltimate, CombinationFamily::kCharacteristic,
            CombinationFamily::kFrequent, CombinationFamily::kQuasiPermanent};
        if (!model.spectra.empty()) {
            families.push_back(CombinationFamily::kSeismic);
        }
        return families;
    }
    // Requests keep their order, and a family requested twice is returned twice.
    std::vector<CombinationFamily> families;
    for (const FamilyRequest& r : model.families) {
        families.push_back(r.family);
    }
    return families;
}

std::optional<CombinationFamily> FamilyNamed(std::string_view word) {
    for (const CombinationFamily family : kCombinationFamilies) {
        if (LoadWord(family) == word) {
            return family;
        }
    }
    return std::nullopt;
}

} // namespace orv::model
