// Whole numbers as the same text std::to_chars gives, written inline: the files print one or
// more on nearly every line.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>

#include "model/digit_pairs.h"

namespace orv::model {

// The longest long long and its sign take 20 characters.
inline constexpr std::size_t kWholeNumberRoom = 24;

// Writes `value` at `at`, which has room for kWholeNumberRoom characters; returns the end.
inline char* PutWholeNumber(char* at, long long value) {
    const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
    // Ids, counts and unknowns' numbers all fit in 32 bits; the library takes the rest.
    if (magnitude > std::numeric_limits<std::uint32_t>::max()) {
        return std::to_chars(at, at + kWholeNumberRoom, value).ptr;
    }
    if (value < 0) {
        *at++ = '-';
    }
    const auto digits = static_cast<std::uint32_t>(magnitude);
    char* const end = at + DigitCount(digits);
    PutDigitsBefore(end, digits);
    return end;
}

} // namespace orv::model
