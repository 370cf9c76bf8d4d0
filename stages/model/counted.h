// A count with its noun in Italian singular or plural: "1 materiale", "2 materiali".
#pragma once

#include <cstddef>
#include <string>

namespace orv::model {

inline std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace orv::model
