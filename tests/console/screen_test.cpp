/*
 * Checks the screen layer by what it leaves on an in-memory console: cells, cursor, window, code
 * page and input mode. A test prepares the console, starts the layer, calls the free functions and
 * then reads the console back; the fixture shuts the layer down afterwards. The order matters,
 * because the startup attribute, code page and input mode are taken when the layer starts, while
 * the cursor can be moved on the console between writes. Console coordinates count from 0, those
 * of GotoXY and Window from 1.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include "console/screen_fixture.h"

namespace orv::testing {
namespace {

using platform::Coord;
using platform::Rect;

// The console's attribute before start-up, the argument of TextColor and the attribute that must
// result.
struct ColorCase {
    std::uint16_t startAttr;
    std::uint8_t color;
    std::uint8_t expected;
};

// ScreenTest already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time. GoogleTest sets the parameter
// before it builds the fixture, so the constructor can read it.
class TextColorTest : public ScreenTest, public ::testing::WithParamInterface<ColorCase> {
  protected:
    TextColorTest() : ScreenTest(80, 25, GetParam().startAttr) {}
};

TEST_P(TextColorTest, KeepsTheStartupBackground) {
    Start();
    console::TextColor(GetParam().color);
    EXPECT_EQ(console::TextAttr(), GetParam().expected);
}

// The cases fit (color & 0x8F) | (startAttr & 0x70): the startup background keeps three bits, and
// the new colour keeps its low four bits and the top one. 20 is 0x14 and becomes 0x04; 142 is 0x8E
// and stays whole; 0x9E with colour 10 gives 0x10 | 0x0A = 0x1A.
INSTANTIATE_TEST_SUITE_P(Cases, TextColorTest,
                         ::testing::Values(ColorCase{0x1F, 7, 0x17}, ColorCase{0xF0, 7, 0x77},
                                           ColorCase{0x07, 20, 0x04}, ColorCase{0x07, 142, 0x8E},
                                           ColorCase{0x9E, 10, 0x1A}));

TEST_F(ScreenTest, StartsWithTheConsoleAttributeAndWindowAndDrawsNothing) {
    // The corners are inclusive and count from 0; Window reports the same corners plus one.
    console.SetWindow({2, 3, 41, 12});
    console.At(5, 5) = {'x', 0x1E};
    console.outputCodePage = 437;
    Start();
    EXPECT_EQ(console::TextAttr(), 0x07);
    const console::WindowBounds w = console::Window();
    EXPECT_EQ(std::vector<std::uint32_t>({w.minX, w.minY, w.maxX, w.maxY}),
              std::vector<std::uint32_t>({3, 4, 42, 13}));
    EXPECT_EQ(console.At(5, 5), (platform::Cell{'x', 0x1E}));
    EXPECT_EQ(console.activeWindowCalls, 1);
    EXPECT_NE(console.controlHandler, nullptr);
}

// Marked cells lie inside the window, in two of its corners and just outside it, so a clear that
// is one row or column off shows up. The blanks take the current attribute, 0x0E after colour 14
// on the black startup background.
TEST_F(ScreenTest, ClearScreenPaintsOnlyTheWindowInTheStartupColours) {
    platform::MemoryConsole& c = console;
    c.SetWindow({1, 2, 5, 4});
    c.At(0, 0) = {'a', 0x07};
    c.At(3, 3) = {'b', 0x07};
    c.At(6, 3) = {'c', 0x07};
    c.At(1, 2) = {'d', 0x07};
    c.At(5, 4) = {'e', 0x07};
    c.SetCursor({4, 4});
    console::ScreenStartup(c);
    console::TextColor(14);
    console::ClrScr();
    EXPECT_EQ(c.At(3, 3), (platform::Cell{' ', 0x0E}));
    EXPECT_EQ(c.At(1, 2), (platform::Cell{' ', 0x0E})); // the window's top-left cell
    EXPECT_EQ(c.At(5, 4), (platform::Cell{' ', 0x0E})); // and its bottom-right one
    EXPECT_EQ(c.At(0, 0).ch, 'a');                      // left of the window
    EXPECT_EQ(c.At(6, 3).ch, 'c');                      // right of the window
    EXPECT_EQ(c.At(1, 1).attr, 0x07);
    // The cursor goes to the window's own top-left cell, not to cell 0, 0 of the buffer.
    EXPECT_EQ(c.CursorAt().x, 1);
    EXPECT_EQ(c.CursorAt().y, 2);
}

// Until TextColor is called the startup attribute is used whole. The bright background bit of 0xF0
// survives here, whereas TextColor(7) on the same console gives 0x77.
TEST(ScreenOnWhiteConsole, ClearBeforeAnyColourPaintsTheWindowWhite) {
    platform::MemoryConsole c(20, 5, 0xF0);
    c.At(0, 0) = {'z', 0x07};
    console::ScreenStartup(c);
    console::ClrScr();
    EXPECT_EQ(c.At(0, 0), (platform::Cell{' ', 0xF0}));
    console::ScreenShutdown();
}

TEST_F(SmallScreenTest, WritesAtTheCursorInTheCurrentColourAndLeavesTheCursorAfterTheText) {
    // The cursor is moved on the console itself, after start-up, so Write must ask the console for
    // the position and not rely on one it remembers.
    console.SetCursor({2, 1});
    console::TextColor(12);
    console::Write("abc");
    EXPECT_EQ(Row(1), "  abc");
    EXPECT_EQ(AttrAt(2, 1), 0x0C);
    EXPECT_EQ(AttrAt(5, 1), 0x07);
    EXPECT_EQ(console.CursorAt().x, 5);
    EXPECT_EQ(console.CursorAt().y, 1);
}

// The tenth character already wraps the cursor to row 1, and the line end then moves it to row 2.
// That leaves row 1 empty.
TEST_F(SmallScreenTest, ALineAsWideAsTheWindowLeavesAnEmptyRowAfterItsLineEnd) {
    console::WriteLine("0123456789");
    console::WriteLine("next");
    EXPECT_EQ(Row(0), "0123456789");
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(Row(2), "next");
}

TEST_F(SmallScreenTest, WritingTheBottomRightCellScrollsAtOnce) {
    // Three lines bring the cursor to row 3, the last of the window, without scrolling yet.
    for (int y = 0; y < 3; ++y)
        console::WriteLine(std::string(1, static_cast<char>('A' + y)));
    console::TextColor(9);
    console::Write("bottom-row"); // exactly fills the last row
    EXPECT_EQ(Row(0), "B");
    EXPECT_EQ(Row(1), "C");
    EXPECT_EQ(Row(2), "bottom-row");
    EXPECT_EQ(Row(3), "");
    EXPECT_EQ(AttrAt(0, 3), 0x09); // the vacated row takes the current attribute
    EXPECT_EQ(console.CursorAt().x, 0);
    EXPECT_EQ(console.CursorAt().y, 3);
}

// Each write goes on from where the one before left the cursor. "\b\bX" goes from column 2 back to
// 0 and replaces only the 'a'; after Y the cursor is in column 1, so Z lands in column 1 of the
// next row.
TEST_F(SmallScreenTest, ControlCharactersMoveTheCursorAsTheConsoleDoes) {
    console::Write("ab\a");
    EXPECT_EQ(console.CursorAt().x, 2); // the bell is silent and still
    console::Write("\b\bX");
    EXPECT_EQ(Row(0), "Xb"); // backspace moves without erasing
    console::Write("\r\b\bY");
    EXPECT_EQ(Row(0), "Yb"); // nothing happens at the left edge
    console::Write("\nZ");
    EXPECT_EQ(Row(1), " Z"); // a line feed keeps the column
    console::Write("\t");
    EXPECT_EQ(console.At(2, 1).ch, '\t'); // a tab is one cell
    EXPECT_EQ(console.CursorAt().x, 3);
    EXPECT_TRUE(console.tones.empty());
}

TEST_F(ScreenTest, ScrollingStaysInsideTheWindow) {
    // The window covers columns 2 to 5 and rows 1 to 3. The cells marked L, R and t lie to its
    // left, right and top, and must not move when it scrolls.
    console.SetWindow({2, 1, 5, 3});
    console.At(0, 1) = {'L', 0x07};
    console.At(7, 2) = {'R', 0x07};
    console.At(2, 0) = {'t', 0x07};
    console.SetCursor({2, 3});
    Start();
    console::WriteLine("x");
    EXPECT_EQ(console.At(0, 1).ch, 'L');
    EXPECT_EQ(console.At(7, 2).ch, 'R');
    EXPECT_EQ(console.At(2, 0).ch, 't'); // above the window, not scrolled into
    EXPECT_EQ(console.At(2, 2).ch, 'x'); // moved up one row
    EXPECT_EQ(console.CursorAt().y, 3);
}

// A child program scrolled the console: the cursor lies below the window.
TEST_F(ScreenTest, CursorBelowTheWindowScrollsTheWindowOncePerSurplusRow) {
    console.SetWindow({0, 0, 9, 3});
    for (int y = 0; y < 4; ++y)
        console.At(0, y) = {static_cast<char>('0' + y), 0x07};
    Start();
    console.SetCursor({0, 5}); // two rows below the bottom row
    console::Write("ab\r");
    EXPECT_EQ(console.At(0, 5).ch, 'a'); // placed at that row before the carriage return
    // Two surplus rows scroll the window twice: '0' and '1' leave, '2' and '3' rise to rows 0 and
    // 1. The cursor ends on the bottom row.
    EXPECT_EQ(Row(0), "2");
    EXPECT_EQ(Row(1), "3");
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(Row(3), "");
    EXPECT_EQ(console.CursorAt().y, 3);
}

TEST_F(ScreenTest, ASurplusAsLargeAsTheWindowBlanksIt) {
    console.SetWindow({0, 0, 9, 1});
    console.At(0, 0) = {'k', 0x07};
    Start();
    // The window has two rows and the cursor is three below its last one, so no old row can
    // remain.
    console.SetCursor({0, 4});
    console::Write("\r");
    EXPECT_EQ(Row(0), "");
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(console.CursorAt().y, 1);
}

// Column 3, row 2 becomes cell 2, 1. A position with either part out of range is dropped as a
// whole, not moved to the nearest edge: GotoXY(1, 5) leaves the column alone too.
TEST_F(SmallScreenTest, GotoXYIgnoresCellsOutsideTheWindow) {
    console::GotoXY(3, 2);
    EXPECT_EQ(console.CursorAt().x, 2);
    EXPECT_EQ(console.CursorAt().y, 1);
    console::GotoXY(11, 1);
    console::GotoXY(0, 1);
    console::GotoXY(1, 5);
    EXPECT_EQ(console.CursorAt().x, 2);
    EXPECT_EQ(console.CursorAt().y, 1);
}

TEST_F(ScreenTest, RedirectedOutputWritesNothingAndTheRunGoesOn) {
    // Set before Start, so start-up finds no screen to ask for an attribute and TextAttr stays 0.
    // Delay doesn't depend on the screen and still pauses.
    console.redirected = true;
    console.At(0, 0) = {'q', 0x1E};
    Start();
    EXPECT_EQ(console::TextAttr(), 0);
    console::ClrScr();
    console::WriteLine("Exception at 0000000000000000: Exception:\nmessage.");
    console::Delay(500);
    EXPECT_EQ(console.At(0, 0), (platform::Cell{'q', 0x1E}));
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(console.sleeps, std::vector<std::uint32_t>{500});
}

TEST_F(ScreenTest, EachFlushWritesInTheAnsiCodePageAndPutsBackThePageItFound) {
    console.outputCodePage = 850;
    Start();
    console::Write("x");
    EXPECT_EQ(console.outputCodePage, 850u);
    EXPECT_EQ(console.codePageChanges, 2);
    console.outputCodePage = 437; // changed by someone else meanwhile
    console::Write("y");
    EXPECT_EQ(console.outputCodePage, 437u); // the page in force when that flush began
    EXPECT_EQ(console.cellWriteCodePages, (std::vector<std::uint32_t>{1252, 1252}));
    // The fixture calls ScreenShutdown again after the test, so a second shutdown has to be
    // harmless.
    console::ScreenShutdown();
    EXPECT_EQ(console.outputCodePage, 850u); // the one found at start-up
}

TEST_F(ScreenTest, ProcessedInputIsOffWhileTheProgramRunsAndBackAtTheEnd) {
    // A bit the layer has no use for, set to show that it clears processed input alone and leaves
    // the rest of the mode as it was.
    constexpr std::uint32_t kQuickEdit = 0x0040;
    console.inputMode = platform::kEnableProcessedInput | platform::kEnableLineInput | kQuickEdit;
    Start();
    EXPECT_EQ(console.inputMode, platform::kEnableLineInput | kQuickEdit);
    console::ScreenShutdown();
    EXPECT_EQ(console.inputMode,
              platform::kEnableProcessedInput | platform::kEnableLineInput | kQuickEdit);
}

// On Windows a handler that returns false passes the event on to the next handler, in the end the
// system's own, which ends the process.
TEST_F(ScreenTest, ControlEventsAllGoOnToTheSystem) {
    Start();
    for (std::uint32_t event :
         {platform::kCtrlCEvent, platform::kCtrlBreakEvent, platform::kCtrlCloseEvent,
          platform::kCtrlLogoffEvent, platform::kCtrlShutdownEvent})
        EXPECT_FALSE(console.controlHandler(event)) << event;
}

} // namespace
} // namespace orv::testing
