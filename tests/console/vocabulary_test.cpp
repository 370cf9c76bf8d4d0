/*
 * Checks the program's fixed kinds of output, status lines, notes, the alert and the banner, by
 * the text, the colour of the cells and the colour left in force afterwards. The layer is started
 * by the fixture's constructor, so tests write at once from the top row. Runs builds the expected
 * colours and Colours reads the real ones, both as one hex digit per cell, so that a mismatch
 * shows the column where it begins.
 */
#include "console/vocabulary.h"

#include <gtest/gtest.h>

#include "console/banner.h"
#include "console/screen_fixture.h"

namespace orv::testing {
namespace {

using platform::ToneEvent;

// Runs of cells in one foreground colour, as one hex digit per cell.
std::string Runs(std::initializer_list<std::pair<std::size_t, char>> runs) {
    // The lengths must add up to the length passed to Colours, or the strings differ even when the
    // colours are right.
    std::string colours;
    for (const auto& [length, colour] : runs)
        colours.append(length, colour);
    return colours;
}

// The foreground of each cell of row y, as one hex digit per cell.
std::string Colours(platform::MemoryConsole& c, int y, std::size_t length) {
    std::string colours;
    for (std::size_t x = 0; x < length; ++x)
        colours.push_back("0123456789ABCDEF"[c.At(static_cast<int>(x), y).attr & 0xF]);
    // The mask keeps the foreground and drops the background: attribute 0x0E gives 'E'.
    return colours;
}

class VocabularyTest : public ScreenTest {
  protected:
    VocabularyTest() { Start(); }
};

TEST_F(VocabularyTest, ABootLineIsOneColouredRowFollowedByItsPause) {
    console::WriteBootLine(" Load Kernel Modules");
    // The runs below follow this text: three blanks and the bracket make 4 grey cells, " OK " 4
    // green, the bracket 1 grey, "   Finished" 11 white, " Load Kernel Modules" 20 blue and the
    // full stop 1 grey, 41 in all.
    EXPECT_EQ(Row(0), "   [ OK ]   Finished Load Kernel Modules.");
    EXPECT_EQ(Colours(console, 0, 41),
              Runs({{4, '7'}, {4, 'A'}, {1, '7'}, {11, 'F'}, {20, '9'}, {1, '7'}}));
    EXPECT_EQ(console.sleeps, std::vector<std::uint32_t>{500});
    EXPECT_EQ(console::TextAttr(), 0x07);
    EXPECT_EQ(console.CursorAt().y, 1);
}

// " 100% " is two cells wider than " OK ", and what follows moves right by two instead of being
// aligned. A status line by itself doesn't pause, unlike a boot line.
TEST_F(VocabularyTest, TheCompleteTagShiftsTheRestOfItsLine) {
    console::WriteStatusLine(console::kTagComplete, "   Load", " FEM SOLVER");
    EXPECT_EQ(Row(0), "   [ 100% ]   Load FEM SOLVER.");
    EXPECT_EQ(Colours(console, 0, 30),
              Runs({{4, '7'}, {6, 'B'}, {1, '7'}, {7, 'F'}, {11, '9'}, {1, '7'}}));
    EXPECT_TRUE(console.sleeps.empty());
}

// Without a third part no full stop is added; the one on the screen belongs to the text passed in.
// The closing grey is not set either, so later output stays white until a colour is chosen.
TEST_F(VocabularyTest, ASentenceLineLeavesWhiteInForce) {
    console::WriteStatusLine(console::kTagNo, "   La directory RISULTATI e' gia' esistente.");
    EXPECT_EQ(Row(0), "   [ NO ]   La directory RISULTATI e' gia' esistente.");
    EXPECT_EQ(Colours(console, 0, 12), Runs({{4, '7'}, {4, 'C'}, {1, '7'}, {3, 'F'}}));
    EXPECT_EQ(console::TextAttr(), 0x0F);
}

TEST_F(VocabularyTest, ANoteLineIsYellowBetweenGreyParentheses) {
    // White is set first to show that the line chooses its own grey and doesn't inherit the
    // colour. Twelve blanks and the parenthesis make 13 grey cells, the text with its outer blanks
    // 54 yellow ones.
    console::TextColor(15);
    console::WriteNoteLine(" Il file RAM.txt contiene le impostazioni di memoria. ");
    EXPECT_EQ(Row(0), "            ( Il file RAM.txt contiene le impostazioni di memoria. )");
    EXPECT_EQ(Colours(console, 0, 68), Runs({{13, '7'}, {54, 'E'}, {1, '7'}}));
    EXPECT_EQ(console::TextAttr(), 0x07);
}

TEST_F(VocabularyTest, TheAlertIsAHalfSecondToneAndLeavesTheColourAlone) {
    // An unusual colour, so that a change to any of the line colours would be noticed.
    console::TextColor(13);
    console::SoundAlert();
    EXPECT_EQ(console.tones,
              (std::vector<ToneEvent>{{ToneEvent::Kind::DeviceSet, 0, 1500, 0xFFFFFFFF},
                                      {ToneEvent::Kind::DeviceSet, 500, 0, 0}}));
    EXPECT_EQ(console.clockMs, 500u);
    EXPECT_EQ(console::TextAttr(), 0x0D);
}

TEST_F(VocabularyTest, TheBannerFillsTwentyTwoRowsInLightGrey) {
    // The banner as it must look: ORVAND from column 4 with three blank columns between the
    // letters, IS from column 25 with four.
    const std::string picture[] = {
        "",
        "    ********    *********    **      **    ********    ****    **   *********",
        "    ********    *********    **      **    ********    ****    **   *********",
        "   **      **   **      **   **      **   **      **   ** **   **   **      **",
        "   **      **   *********     **    **    **********   **  **  **   **      **",
        "   **      **   *********     **    **    **********   **  **  **   **      **",
        "   **      **   **     **      **  **     **      **   **   ** **   **      **",
        "    ********    **      **      ****      **      **   **    ****   *********",
        "    ********    **      **      ****      **      **   **    ****   *********",
        "",
        "",
        "                        **     *********",
        "                        **     *********",
        "                        **    **",
        "                        **     ********",
        "                        **     ********",
        "                        **            **",
        "                        **    *********",
        "                        **    *********",
        "",
        "",
        "",
    };
    // Red beforehand shows that the banner sets light grey itself and leaves it in force.
    console::TextColor(12);
    console::WriteBanner();
    for (int y = 0; y < 22; ++y) {
        EXPECT_EQ(Row(y), picture[y]) << "row " << y;
        // Colours are compared only as far as the last star of a row, since Row drops the blanks
        // behind it.
        for (int x = 0; x < static_cast<int>(picture[y].size()); ++x)
            EXPECT_EQ(AttrAt(x, y), 0x07) << "column " << x << ", row " << y;
    }
    // The 22 rows fit the 25-row window without scrolling, so the next output starts on row 22.
    EXPECT_EQ(Row(22), "");
    EXPECT_EQ(console.CursorAt().x, 0);
    EXPECT_EQ(console.CursorAt().y, 22);
    EXPECT_EQ(console::TextAttr(), 0x07);
}

// Glyph bars are two rows thick and every glyph is framed the same way.
TEST(Banner, BlocksFollowTheGlyphFrame) {
    for (const console::BannerBlock& block :
         {console::BannerFirstBlock(), console::BannerSecondBlock()}) {
        // A block has two-row bars at the top, middle and bottom, with single rows 2 and 5 between
        // them for the sides. A change to one row of a bar must be made to its partner too.
        EXPECT_EQ(block[0], block[1]);
        EXPECT_EQ(block[3], block[4]);
        EXPECT_EQ(block[6], block[7]);
        for (const std::string& row : block) {
            // npos means that nothing but blanks and stars was found.
            EXPECT_EQ(row.find_first_not_of(" *"), std::string::npos);
            // A row ends at its last star, without padding. It must not be empty, because back()
            // needs a character.
            EXPECT_EQ(row.back(), '*');
        }
    }
    const console::BannerBlock first = console::BannerFirstBlock();
    EXPECT_EQ(first[0].find('*'), 4u); // the O's rounded top starts one column in
    EXPECT_EQ(first[2].find('*'), 3u); // its side stands in column 4
    EXPECT_LE(first[2].size(), 78u);   // six glyphs fit an 80-column window
    const console::BannerBlock second = console::BannerSecondBlock();
    // The two stars of the I, four blanks, then only the left side of the S, whose right side is
    // missing in this row.
    EXPECT_EQ(second[2], std::string(24, ' ') + "**" + std::string(4, ' ') + "**");
}

} // namespace
} // namespace orv::testing
