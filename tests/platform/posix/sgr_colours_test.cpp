#include "platform/posix/sgr_colours.h"

#include <gtest/gtest.h>

namespace orv::platform::posix {
namespace {

struct AttributeCase {
    std::uint16_t attribute;
    SgrColours expected;
};

class SgrColoursTest : public testing::TestWithParam<AttributeCase> {};

TEST_P(SgrColoursTest, MapsConsoleNibblesToTerminalColours) {
    EXPECT_EQ(SgrColoursFor(GetParam().attribute), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, SgrColoursTest,
    testing::Values(
        // Start-up attribute: black background shows as the terminal's default background.
        AttributeCase{0x07, {37, 49}}, AttributeCase{0x00, {30, 49}},
        // Red and blue trade places; intensity picks the bright range.
        AttributeCase{0x01, {34, 49}}, AttributeCase{0x04, {31, 49}}, AttributeCase{0x06, {33, 49}},
        AttributeCase{0x03, {36, 49}}, AttributeCase{0x08, {90, 49}}, AttributeCase{0x09, {94, 49}},
        AttributeCase{0x0A, {92, 49}}, AttributeCase{0x0B, {96, 49}}, AttributeCase{0x0C, {91, 49}},
        AttributeCase{0x0D, {95, 49}}, AttributeCase{0x0E, {93, 49}}, AttributeCase{0x0F, {97, 49}},
        // Backgrounds other than plain black are real colours.
        AttributeCase{0x1F, {97, 44}}, AttributeCase{0x17, {37, 44}}, AttributeCase{0x4E, {93, 41}},
        AttributeCase{0x70, {30, 47}}, AttributeCase{0x77, {37, 47}},
        AttributeCase{0x80, {30, 100}}, AttributeCase{0xF0, {30, 107}},
        AttributeCase{0xC9, {94, 101}},
        // Bits above the low byte carry no colour.
        AttributeCase{0x0107, {37, 49}}));

} // namespace
} // namespace orv::platform::posix
