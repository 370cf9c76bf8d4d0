/*
 * Draws the help screen on a test console and checks the text, written length and colour of its
 * rows. The main test sets the cursor and marks the cells before Start(), then expects the output
 * to begin at that cursor row. Two further tests cover the centring inside the warning box and a
 * usage line too long for one screen row.
 */
#include "app/help_screen.h"

#include <gtest/gtest.h>

#include "console/screen_fixture.h"

namespace orv::testing {
namespace {

class HelpScreenTest : public ScreenTest {
  protected:
    HelpScreenTest() : ScreenTest(80, 40, 0x1F) {} // white on blue: the background must stay
};

// The length runs up to the last cell written, trailing blanks included, while Row() leaves those
// blanks out. Row 27 shows the difference: 35 characters of text, 40 cells written. A length of 0
// means that the row must stay untouched.
struct RowCheck {
    int row; // 1-based, as the screen counts them
    std::uint8_t foreground;
    std::size_t length;
    std::string text; // empty: check the length only
};

TEST_F(HelpScreenTest, WritesItsRowsBelowTheCursorInTheirColours) {
    // Written cells keep background 1, so their attribute is at least 0x10 and cannot be mistaken
    // for this mark.
    constexpr std::uint16_t kNeverWritten = 0x00;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            console.At(x, y).attr = kNeverWritten;
    console.SetCursor({0, 2});
    Start();
    app::WriteHelpScreen("/opt/orvandis/orvandis");
    const RowCheck rows[] = {
        {1, 0xF, 32, "Usage: /opt/orvandis/orvandis -h"},
        {2, 0xF, 0, ""},
        {3, 9, 29, "   **************************"},
        {4, 9, 29, "   *   ISTRUZIONI DI HELP   *"},
        {5, 9, 29, "   **************************"},
        {6, 15, 0, ""},
        {7, 15, 64, "   Il programma in questione permette l'Analisi elastica lineare"},
        {8, 15, 58, "   di telai piani (2D) mediante il metodo delle rigidezze."},
        {9, 15, 65, "   Esso ammette il modello di trave deformabile a sforzo normale,"},
        {10, 15, 34, "   a taglio e a momento flettente."},
        {11, 15, 62, "   I file di input e' un classico file di Excel in formato CSV"},
        {12, 15, 64, "   'Comma Separated Values' mentre il file di output dei dati e'"},
        {13, 15, 53, "   e' un normalissimo file di testo in formato ASCII."},
        {14, 15, 67, "   Per ogni altra cosa fare riferimento al Manuale in PDF allegato."},
        {15, 15, 0, ""},
        {16, 15, 0, ""},
        {17, 12, 69, "   " + std::string(66, '*')},
        {18, 12, 69, "   *                            WARNING                             *"},
        {19, 12, 69, "   *" + std::string(64, '-') + "*"},
        {20, 12, 69, ""},
        {21, 12, 69, ""},
        {22, 12, 69, ""},
        {23, 12, 69, ""},
        {24, 12, 69, "   " + std::string(66, '*')},
        {25, 12, 0, ""},
        {26, 10, 40, ""},
        {27, 10, 40, "        * 15/04/1707 - 18/09/1783 *"}, // and five blanks
        {28, 10, 0, ""},
    };
    for (const RowCheck& check : rows) {
        // The cursor starts at y = 2, so row 1 is at y 2 and row 28 at y 29.
        const int y = 1 + check.row;
        // Cells the row wrote, its blanks included.
        std::size_t written = 0;
        // There is no early exit, because the last written cell counts. A gap before it would
        // still carry the mark and fail the colour check below.
        for (int x = 0; x < 80; ++x)
            if (AttrAt(x, y) != kNeverWritten)
                written = static_cast<std::size_t>(x) + 1;
        EXPECT_EQ(written, check.length) << "row " << check.row;
        if (!check.text.empty()) {
            EXPECT_EQ(Row(y), check.text) << "row " << check.row;
        }
        for (std::size_t x = 0; x < written; ++x)
            EXPECT_EQ(AttrAt(static_cast<int>(x), y), 0x10 | check.foreground)
                << "row " << check.row << ", column " << x;
    }
    EXPECT_EQ(Row(30), "");
    EXPECT_EQ(console.CursorAt().y, 30);
    // The colour of the last rows, 10, stays selected over background 1.
    EXPECT_EQ(console::TextAttr(), 0x1A);
}

TEST(WarningBoxRow, CentresItsTextWithEqualMargins) {
    for (const char* text : {"Copyright (C) Progetto ORVANDIS - Tutti i diritti riservati.",
                             "I risultati vanno sempre verificati da un ingegnere abilitato."}) {
        const std::string row = app::WarningBoxRow(text);
        // The left border takes indexes 0 to 3, so a text starting at index 6 has a margin of 2.
        // The right margin is counted the same way, back from the closing star.
        const std::size_t before = row.find_first_not_of(' ', 4) - 4;
        const std::size_t after = row.size() - 1 - (row.find_last_not_of(' ', row.size() - 2) + 1);
        EXPECT_EQ(before, after) << text;
        EXPECT_EQ(row.substr(0, 4), "   *");
        EXPECT_EQ(row.back(), '*');
    }
}

TEST_F(HelpScreenTest, ALongProgramPathWrapsOntoTheNextRow) {
    Start();
    const std::string path(90, 'p');
    app::WriteHelpScreen(path);
    // The prefix takes 7 of the 80 columns, which leaves 73 for the path; the other 17 characters
    // move down, and so does everything after them.
    EXPECT_EQ(Row(0), "Usage: " + std::string(73, 'p'));
    EXPECT_EQ(Row(1), std::string(17, 'p') + " -h");
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(Row(3), "   **************************");
}

} // namespace
} // namespace orv::testing
