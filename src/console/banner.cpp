#include "console/banner.h"

#include <string_view>
#include <vector>

namespace orv::console {

namespace {

// A glyph is drawn in five bands: the top bar rows (1-2), a connecting row (3), the middle bar
// rows (4-5), a connecting row (6) and the bottom bar rows (7-8). Strokes are two columns wide;
// a rounded side steps one column per row.
using Glyph = std::array<std::string_view, 5>;

constexpr Glyph kO = {" ******** ", "**      **", "**      **", "**      **", " ******** "};
constexpr Glyph kR = {"********* ", "**      **", "********* ", "**     ** ", "**      **"};
constexpr Glyph kV = {"**      **", "**      **", " **    ** ", "  **  **  ", "   ****   "};
constexpr Glyph kA = {" ******** ", "**      **", "**********", "**      **", "**      **"};
constexpr Glyph kN = {"****    **", "** **   **", "**  **  **", "**   ** **", "**    ****"};
constexpr Glyph kD = {"********* ", "**      **", "**      **", "**      **", "********* "};
constexpr Glyph kI = {"**", "**", "**", "**", "**"};
constexpr Glyph kS = {" *********", "**        ", " ******** ", "        **", "********* "};

constexpr int kBandOfRow[kGlyphRows] = {0, 0, 1, 2, 2, 3, 4, 4};

BannerBlock Compose(int indent, int gap, const std::vector<Glyph>& glyphs) {
    BannerBlock block;
    for (int row = 0; row < kGlyphRows; ++row) {
        std::string line(static_cast<std::size_t>(indent), ' ');
        for (std::size_t g = 0; g < glyphs.size(); ++g) {
            if (g > 0)
                line.append(static_cast<std::size_t>(gap), ' ');
            line.append(glyphs[g][static_cast<std::size_t>(kBandOfRow[row])]);
        }
        line.erase(line.find_last_not_of(' ') + 1);
        block[static_cast<std::size_t>(row)] = line;
    }
    return block;
}

} // namespace

BannerBlock BannerFirstBlock() {
    return Compose(3, 3, {kO, kR, kV, kA, kN, kD});
}

BannerBlock BannerSecondBlock() {
    return Compose(24, 4, {kI, kS});
}

} // namespace orv::console
