// Counts in Italian, singular or plural as the number wants: "1 materiale", "2 materiali".
#pragma once

#include <cstddef>
#include <string>

namespace orv::model {

inline std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What follows a list cut short: "e un altro", "e altri 3".
inline std::string AndOthers(std::size_t count) {
    return count == 1 ? std::string("e un altro") : "e altri " + std::to_string(count);
}

} // namespace orv::model
