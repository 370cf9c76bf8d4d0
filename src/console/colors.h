// The colour numbers the program writes in: the foreground nibble of a console attribute
// (bit 0 blue, 1 green, 2 red, 3 intensity).
#pragma once

#include <cstdint>

namespace orv::console::colors {

inline constexpr std::uint8_t kLightGrey = 7;
inline constexpr std::uint8_t kLightBlue = 9;
inline constexpr std::uint8_t kLightGreen = 10;
inline constexpr std::uint8_t kLightCyan = 11;
inline constexpr std::uint8_t kLightRed = 12;
inline constexpr std::uint8_t kLightMagenta = 13;
inline constexpr std::uint8_t kYellow = 14;
inline constexpr std::uint8_t kWhite = 15;

} // namespace orv::console::colors
