/*
 * Checks the mapping from a console byte code to the UTF-8 text that shows it in one cell. The
 * tables pair sample codes with the glyph expected for them and feed one parameterised test, split
 * into control codes, ASCII, Windows-1252 and the gaps in Windows-1252. A sweep over all 256 codes
 * then checks the form of the result, so a code missing from the tables still has to give one
 * well-formed, printable character.
 */
#include "platform/posix/cell_glyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::platform::posix {
namespace {

struct GlyphCase {
    unsigned char code;
    std::string_view glyph;
};

class CellGlyphTest : public testing::TestWithParam<GlyphCase> {};

TEST_P(CellGlyphTest, ShowsTheCodeAsTheConsoleDoes) {
    EXPECT_EQ(CellGlyph(GetParam().code), GetParam().glyph);
}

INSTANTIATE_TEST_SUITE_P(ControlPictures, CellGlyphTest,
                         testing::Values(GlyphCase{0x00, " "}, GlyphCase{0x01, "☺"},
                                         GlyphCase{0x03, "♥"}, GlyphCase{0x07, "•"},
                                         GlyphCase{0x08, "◘"}, GlyphCase{0x09, "○"},
                                         GlyphCase{0x0A, "◙"}, GlyphCase{0x0D, "♪"},
                                         GlyphCase{0x14, "¶"}, GlyphCase{0x15, "§"},
                                         GlyphCase{0x1B, "←"}, GlyphCase{0x1C, "∟"},
                                         GlyphCase{0x1F, "▼"}, GlyphCase{0x7F, "⌂"}));

INSTANTIATE_TEST_SUITE_P(Ascii, CellGlyphTest,
                         testing::Values(GlyphCase{' ', " "}, GlyphCase{'A', "A"},
                                         GlyphCase{'~', "~"}, GlyphCase{'\\', "\\"}));

// From 0xA0 up the code equals the Unicode code point, so 0xE8 is U+00E8. Between 0x80 and 0x9F it
// does not: 0x80 is U+20AC, so a plain widening of the byte would fail here.
INSTANTIATE_TEST_SUITE_P(
    Windows1252, CellGlyphTest,
    testing::Values(GlyphCase{0x80, "€"}, GlyphCase{0x82, "‚"}, GlyphCase{0x83, "ƒ"},
                    GlyphCase{0x85, "…"}, GlyphCase{0x8A, "Š"}, GlyphCase{0x8C, "Œ"},
                    GlyphCase{0x8E, "Ž"}, GlyphCase{0x91, "‘"}, GlyphCase{0x94, "”"},
                    GlyphCase{0x95, "•"}, GlyphCase{0x97, "—"}, GlyphCase{0x99, "™"},
                    GlyphCase{0x9C, "œ"}, GlyphCase{0x9E, "ž"}, GlyphCase{0x9F, "Ÿ"},
                    GlyphCase{0xA0, "\u00A0"}, GlyphCase{0xA9, "©"}, GlyphCase{0xE0, "à"},
                    GlyphCase{0xE8, "è"}, GlyphCase{0xFF, "ÿ"}));

INSTANTIATE_TEST_SUITE_P(UndefinedInWindows1252, CellGlyphTest,
                         testing::Values(GlyphCase{0x81, "?"}, GlyphCase{0x8D, "?"},
                                         GlyphCase{0x8F, "?"}, GlyphCase{0x90, "?"},
                                         GlyphCase{0x9D, "?"}));

// Length of the UTF-8 sequence `glyph` starts with, or 0 when its first byte cannot start one.
std::size_t Utf8SequenceLength(std::string_view glyph) {
    // Where char is signed, a lead byte such as 0xE2 is negative and would pass the `< 0x80` test
    // below without this cast.
    const auto lead = static_cast<unsigned char>(glyph.front());
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    // Four-byte leads (0xF0 and up) end here too, so a glyph beyond U+FFFF would fail the length
    // comparison in the sweep.
    return 0;
}

TEST(CellGlyphTest, EveryCodeFillsExactlyOneCharacter) {
    // The counter is wider than a byte because an unsigned char would wrap from 255 to 0 and the
    // loop would not end.
    for (unsigned code = 0; code < 256; ++code) {
        const std::string_view glyph = CellGlyph(static_cast<unsigned char>(code));
        // Has to stop the test, since `front()` and `substr(1)` below need at least one byte.
        ASSERT_FALSE(glyph.empty()) << "code " << code;
        EXPECT_EQ(Utf8SequenceLength(glyph), glyph.size()) << "code " << code;
        for (const char continuation : glyph.substr(1)) {
            EXPECT_EQ(static_cast<unsigned char>(continuation) & 0xC0, 0x80) << "code " << code;
        }
        EXPECT_GE(static_cast<unsigned char>(glyph.front()), 0x20) << "code " << code;
        // DEL is 0x7F and so passes the 0x20 check above, though it is a control code as well.
        EXPECT_NE(glyph, "\x7f") << "code " << code;
    }
}

} // namespace
} // namespace orv::platform::posix
