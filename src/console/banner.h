// The product name in block letters: two blocks of eight rows, "ORVANDIS" split as ORVAND + IS.
#pragma once

#include <array>
#include <string>

namespace orv::console {

inline constexpr int kGlyphRows = 8;
using BannerBlock = std::array<std::string, kGlyphRows>;

// Rows of the first and second block, each ending at its last '*'.
BannerBlock BannerFirstBlock();
BannerBlock BannerSecondBlock();

} // namespace orv::console
