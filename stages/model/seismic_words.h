// The words the spreadsheet and the files use for a spectrum's direction, soil category and
// topographic category, and every value of each in the order messages list them. Named
// LoadWord like the words of the loads, so that one reader of word cells serves them all.
#pragma once

#include <array>
#include <string_view>

#include "model/model.h"

namespace orv::model {

inline constexpr std::array kSpectrumDirections = {SpectrumDirection::kHorizontal,
                                                   SpectrumDirection::kVertical};

inline constexpr std::array kSoilCategories = {SoilCategory::kA, SoilCategory::kB, SoilCategory::kC,
                                               SoilCategory::kD, SoilCategory::kE};

inline constexpr std::array kTopographies = {Topography::kT1, Topography::kT2, Topography::kT3,
                                             Topography::kT4};

inline std::string_view LoadWord(SpectrumDirection direction) {
    return direction == SpectrumDirection::kVertical ? "Y" : "X";
}

inline std::string_view LoadWord(SoilCategory soil) {
    constexpr std::string_view kWords[] = {"A", "B", "C", "D", "E"};
    return kWords[static_cast<int>(soil)];
}

inline std::string_view LoadWord(Topography topography) {
    constexpr std::string_view kWords[] = {"T1", "T2", "T3", "T4"};
    return kWords[static_cast<int>(topography)];
}

} // namespace orv::model
