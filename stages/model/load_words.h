// The words the spreadsheet and the files use for the kinds and directions of member loads, and
// every value of each in the order messages list them.
#pragma once

#include <array>
#include <string_view>

#include "model/model.h"

namespace orv::model {

inline constexpr std::array kMemberLoadKinds = {MemberLoadKind::kDistributed,
                                                MemberLoadKind::kPoint, MemberLoadKind::kCouple};

inline constexpr std::array kLoadDirections = {LoadDirection::kLocalY, LoadDirection::kLocalX,
                                               LoadDirection::kGlobalX, LoadDirection::kGlobalY};

inline std::string_view LoadWord(MemberLoadKind kind) {
    switch (kind) {
    case MemberLoadKind::kPoint:
        return "concentrato";
    case MemberLoadKind::kCouple:
        return "coppia";
    case MemberLoadKind::kDistributed:
        break;
    }
    return "distribuito";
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
