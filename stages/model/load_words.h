// The words the spreadsheet and the files use for the kinds and directions of member loads.
#pragma once

#include <string_view>

#include "model/model.h"

namespace orv::model {

inline std::string_view KindWord(MemberLoadKind kind) {
    return kind == MemberLoadKind::kPoint ? "concentrato" : "distribuito";
}

inline std::string_view DirectionWord(LoadDirection direction) {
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
