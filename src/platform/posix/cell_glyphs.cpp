/*
 * Translates every cell code to a UTF-8 string once, on the first CellGlyph call, and answers
 * later calls from that table. Each code first becomes a code point and is then encoded. The table
 * is static and never changes after it is built, so the returned views do not dangle when the
 * caller keeps them.
 */
#include "platform/posix/cell_glyphs.h"

#include <array>
#include <string>

#include "platform/posix/windows_1252.h"

namespace orv::platform::posix {

namespace {

// The console's pictures for the control codes; code 0 shows as a blank cell.
constexpr std::array<char32_t, 32> kControlPictures = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

constexpr char32_t kDeletePicture = U'\u2302';

// The codes that code page 1252 leaves undefined show as '?', so that the cell stays visibly
// occupied.
constexpr char32_t kUndefined = U'?';

// The control range is tested first, which also keeps the index within the 32 pictures.
char32_t CodePointOf(unsigned char code) {
    if (code < 0x20) {
        return kControlPictures[code];
    }
    if (code == 0x7F) {
        return kDeletePicture;
    }
    return Windows1252CodePoint(code).value_or(kUndefined);
}

// Three bytes are the longest form here, enough up to U+FFFF and so for all the pictures and
// Windows-1252 characters. U+00E9 becomes C3 A9, and U+263A becomes E2 98 BA.
std::string EncodeUtf8(char32_t codePoint) {
    std::string bytes;
    if (codePoint < 0x80) {
        bytes += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes += static_cast<char>(0xC0 | (codePoint >> 6));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        bytes += static_cast<char>(0xE0 | (codePoint >> 12));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return bytes;
}

const std::array<std::string, 256>& GlyphTable() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> glyphs;
        for (unsigned code = 0; code < glyphs.size(); ++code) {
            glyphs[code] = EncodeUtf8(CodePointOf(static_cast<unsigned char>(code)));
        }
        return glyphs;
    }();
    return table;
}

} // namespace

std::string_view CellGlyph(unsigned char code) {
    // An unsigned char cannot exceed 255, so the index needs no check.
    return GlyphTable()[code];
}

} // namespace orv::platform::posix
