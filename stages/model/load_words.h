// The words the spreadsheet and the files use for the kinds and directions of member loads, and
// every value of each in the order messages list them.
#pragma once

#include <array>
#include <string_view>

#include "model/model.h"

namespace orv::model {

inline constexpr std::array kMemberLoadKinds = {MemberLoadKind::kDistributed,
                                                MemberLoadKind::kPoint};

inline constexpr std::array kLoadDirections = {LoadDirection::kLocalY, LoadDirection::kLocalX,
                                               LoadDirection::kGlobalX, LoadDirection::kGlobalY};

inline std::string_view LoadWord(MemberLoadKind kind) {
    return kind == MemberLoadKind::kPoint ? "concentrato" : "distribuito";
}

inline std::string_view LoadWord(LoadDirection direction) {
    switch (direction) {
    case LoadDirection::kLocalX:
        return "assiale";
    case LoadDirection::kGlobalX:
        return "X";
    case LoadDirection::kGlobalY:
        return "Y";
    case LoadDirection::kLocalY:
        break;
    }
    return "locale";
}

} // namespace orv::model
