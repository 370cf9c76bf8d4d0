/*
 * Checks the conversion from UTF-8 to Windows-1252 and the table for the opposite direction. A
 * first suite converts whole strings, including malformed ones; two further tests look at single
 * codes and at the round trip through CellGlyph. Together they require that what a cell shows can
 * be typed back as the same byte.
 */
#include "platform/posix/windows_1252.h"

#include <gtest/gtest.h>

#include "platform/posix/cell_glyphs.h"

namespace orv::platform::posix {
namespace {

struct ConversionCase {
    const char* name;
    std::string_view utf8;
    std::string_view windows1252;
};

class Utf8ToWindows1252Test : public testing::TestWithParam<ConversionCase> {};

TEST_P(Utf8ToWindows1252Test, Converts) {
    EXPECT_EQ(Utf8ToWindows1252(GetParam().utf8), GetParam().windows1252);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToWindows1252Test,
    testing::Values(
        ConversionCase{"AsciiAndControlsStay", "-h C:\\dati\t\x01~\x7f", "-h C:\\dati\t\x01~\x7f"},
        ConversionCase{"LatinLettersTakeOneByte", "-è /home/ciò/àé", "-\xe8 /home/ci\xf2/\xe0\xe9"},
        ConversionCase{"EdgesOfTheLatinRange", "\u00a0\u00ff", "\xa0\xff"},
        ConversionCase{"CharactersOfTheHighControlRange", "€‚ƒ…Š‘”•—™œžŸ",
                       "\x80\x82\x83\x85\x8a\x91\x94\x95\x97\x99\x9c\x9e\x9f"},
        ConversionCase{"CharactersWithoutAFormBecomeOneQuestionMarkEach", "a\u0101\u4e2d😀b",
                       "a???b"},
        // Their codes are undefined in the code page, so they have no form either.
        ConversionCase{"C1ControlsHaveNoForm", "\u0081\u009d", "??"},
        ConversionCase{"StrayContinuationByte", "a\x80z", "a?z"},
        ConversionCase{"CutSequenceAtTheEnd", "a\xc3", "a?"},
        ConversionCase{"CutSequenceBeforeAnAsciiCharacter", "\xe2\x82x", "??x"},
        ConversionCase{"OverlongForm", "\xc0\xafx", "??x"},
        ConversionCase{"Surrogate", "\xed\xa0\x80", "???"},
        ConversionCase{"PastTheLastCodePoint", "\xf4\x90\x80\x80", "????"},
        ConversionCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<ConversionCase>& param_info) {
        return std::string(param_info.param.name);
    });

TEST(Windows1252CodePoint, UndefinedCodesHaveNone) {
    // The five codes that the code page leaves undefined. The cast to int makes a failure print
    // the number and not a raw character.
    for (unsigned char code : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_FALSE(Windows1252CodePoint(code).has_value()) << int(code);
    EXPECT_EQ(Windows1252CodePoint(0x80), U'\u20AC');
    EXPECT_EQ(Windows1252CodePoint(0xE8), U'\u00E8');
}

// A printable character shown in a cell and typed back in converts to the cell's own code.
TEST(Windows1252CodePoint, EveryShownCharacterConvertsBackToItsCode) {
    // The counter is wider than a byte, because an unsigned char would wrap from 0xFF to 0 and
    // never end the loop.
    for (unsigned code = 0x20; code < 0x100; ++code) {
        const auto c = static_cast<unsigned char>(code);
        if (code == 0x7F || !Windows1252CodePoint(c))
            continue; // a picture, or '?' for an undefined code
        // Exactly one byte must come back; a question mark in its place would mean that the glyph
        // and the converter disagree.
        EXPECT_EQ(Utf8ToWindows1252(CellGlyph(c)), std::string(1, static_cast<char>(c))) << code;
    }
}

} // namespace
} // namespace orv::platform::posix
