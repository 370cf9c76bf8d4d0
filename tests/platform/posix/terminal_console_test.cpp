/*
 * Drives TerminalConsole over a pseudo-terminal: the console gets the program's end, while the
 * test plays the screen and the keyboard at the other. Output tests compare the exact bytes sent.
 * Cursor tests add an AnsweringTerminal, which replies to position requests with scripted reports
 * and counts them, and `TypedKeys` collects what is left as key input. The rest covers terminal
 * modes and their restoration, and input or output that is a pipe or `/dev/null`.
 */
#include "platform/posix/terminal_console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <thread>

#include "platform/posix/answering_terminal.h"
#include "platform/posix/pseudo_terminal.h"
#include "platform/posix/terminal_reset.h"

namespace orv::platform::posix {
namespace {

using namespace std::chrono_literals;
using testing_support::AnsweringTerminal;
using testing_support::PseudoTerminal;

// 40 columns, 12 rows.
TerminalConsoleOptions OptionsFor(const PseudoTerminal& terminal,
                                  CursorSource source = CursorSource::kTracked) {
    // Input and output are the same terminal here. Tests that need them apart change the options
    // after this call.
    return TerminalConsoleOptions{.inputFd = terminal.ProgramFd(),
                                  .outputFd = terminal.ProgramFd(),
                                  .cursorSource = source,
                                  .reportTimeout = 2000ms,
                                  .handleTerminationSignals = false};
}

AnsweringTerminal::Script AlwaysAnswer(std::string report) {
    // The report is captured by value because the script is called after this function has
    // returned.
    return [report](int) { return std::vector<std::string>{report}; };
}

struct OutputCase {
    const char* name;
    std::function<void(TerminalConsole&)> calls;
    std::string_view bytes;
};

class TerminalConsoleOutputTest : public testing::TestWithParam<OutputCase> {};

TEST_P(TerminalConsoleOutputTest, SendsTheTerminalTheseBytes) {
    PseudoTerminal terminal;
    TerminalConsole console(OptionsFor(terminal));
    GetParam().calls(console);
    EXPECT_EQ(terminal.ReadOutput(GetParam().bytes.size()), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TerminalConsoleOutputTest,
    testing::Values(OutputCase{"CellsArePositionedAndColoured",
                               [](TerminalConsole& c) {
                                   // Coordinates are x, y counted from 0, while the terminal wants
                                   // row;column counted from 1, so {2, 1} becomes `2;3`.
                                   c.WriteCells({2, 1}, "Hi", 0x0C);
                               },
                               "\x1b[2;3H\x1b[0;91;49mHi"},
                    OutputCase{"ColoursAreSentOnlyWhenTheyChange",
                               [](TerminalConsole& c) {
                                   // The first colour starts with a 0, which resets what the
                                   // terminal had before. The second write has the same attribute
                                   // and sends only a position; the third sends its colours
                                   // without another reset.
                                   c.WriteCells({0, 0}, "a", 0x07);
                                   c.WriteCells({1, 0}, "b", 0x07);
                                   c.WriteCells({2, 0}, "c", 0x1F);
                               },
                               "\x1b[1;1H\x1b[0;37;49ma\x1b[1;2Hb\x1b[1;3H\x1b[97;44mc"},
                    OutputCase{"ControlAndHighCodesShowAsGlyphs",
                               [](TerminalConsole& c) {
                                   // The tab is a cell code like the others: it shows a glyph and
                                   // does not move the cursor to a tab stop.
                                   c.WriteCells({0, 11}, "\x01\t\x80\xe8\x7f", 0x07);
                               },
                               "\x1b[12;1H\x1b[0;37;49m☺○€è⌂"},
                    OutputCase{"CellsPastTheRightEdgeAreDropped",
                               [](TerminalConsole& c) {
                                   // Columns 38 and 39 are the last two of 40, so two of the four
                                   // characters fit and nothing wraps to the next row.
                                   c.WriteCells({38, 0}, "abcd", 0x07);
                               },
                               "\x1b[1;39H\x1b[0;37;49mab"},
                    OutputCase{"CellsOutsideTheWindowAreDropped",
                               [](TerminalConsole& c) {
                                   // Row 12 and column 40 are each one past the end. The fill from
                                   // column -1 is dropped whole, not cut down to its part in
                                   // columns 0 and 1.
                                   c.WriteCells({0, 12}, "below", 0x07);
                                   c.WriteCells({40, 0}, "right", 0x07);
                                   c.FillCells({-1, 0}, 3, 'x', 0x07);
                                   c.SetCursorPosition({0, 12});
                               },
                               ""},
                    OutputCase{"FillRepeatsTheGlyph",
                               [](TerminalConsole& c) {
                                   c.FillCells({0, 2}, 3, '-', 0x1F);
                               },
                               "\x1b[3;1H\x1b[0;97;44m---"},
                    OutputCase{"FillStopsAtTheRightEdge",
                               [](TerminalConsole& c) {
                                   // 40 - 37 leaves room for three blanks.
                                   c.FillCells({37, 0}, 40, ' ', 0x07);
                               },
                               "\x1b[1;38H\x1b[0;37;49m   "},
                    OutputCase{"CursorMoveIsOnePositioning",
                               [](TerminalConsole& c) {
                                   c.SetCursorPosition({3, 4});
                               },
                               "\x1b[5;4H"},
                    // Deleting the region's top row keeps it out of the scroll-back.
                    OutputCase{"ScrollDeletesTheTopRowOfARegionAndPutsTheCursorBack",
                               [](TerminalConsole& c) {
                                   c.SetCursorPosition({5, 11});
                                   // The bytes set the scrolling region to rows 1 to 12, go to its
                                   // top, set the colour, delete that row and lift the region. The
                                   // colour comes first because many terminals fill the freed row
                                   // with the current background. Setting or lifting a region
                                   // moves the terminal's cursor, hence the final move back to
                                   // `12;6`.
                                   c.ScrollWindowUp({0, 0, 39, 11}, 0x07);
                               },
                               "\x1b[12;6H"
                               "\x1b[1;12r\x1b[1;1H\x1b[0;37;49m\x1b[M\x1b[r\x1b[12;6H"},
                    OutputCase{"ScrollOfOneRowBlanksIt",
                               [](TerminalConsole& c) {
                                   // A terminal's scrolling region needs at least two rows, so a
                                   // single row is overwritten with 40 blanks instead.
                                   c.ScrollWindowUp({0, 3, 39, 3}, 0x07);
                               },
                               "\x1b[4;1H\x1b[0;37;49m                                        "},
                    OutputCase{"InvalidatedTerminalGetsItsColoursAfresh",
                               [](TerminalConsole& c) {
                                   c.WriteCells({0, 0}, "a", 0x07);
                                   // Something else may have changed the terminal by now, so the
                                   // same cell is sent again in full, with the resetting 0 in its
                                   // colours.
                                   c.InvalidateCursor();
                                   c.WriteCells({0, 0}, "a", 0x07);
                               },
                               "\x1b[1;1H\x1b[0;37;49ma\x1b[1;1H\x1b[0;37;49ma"},
                    OutputCase{"BeepRingsTheBell", [](TerminalConsole& c) { c.Beep(440, 0); },
                               "\a"}),
    [](const testing::TestParamInfo<OutputCase>& param_info) {
        // GoogleTest accepts only letters, digits and underscores in these names, which is why the
        // cases are named without spaces.
        return std::string(param_info.param.name);
    });

TEST(TerminalConsoleTest, ReportsTheScreenAtStartUpAsTheWindow) {
    PseudoTerminal terminal(100, 30);
    // Set up before the console so that something is there to answer its cursor request. The
    // report gives row 7, column 3 counted from 1, which is x 2, y 6.
    AnsweringTerminal screen(terminal.ScreenFd(), AlwaysAnswer("\x1b[7;3R"));
    TerminalConsole console(OptionsFor(terminal));

    ScreenBufferInfo info;
    ASSERT_TRUE(console.GetScreenBufferInfo(info));
    EXPECT_EQ(info.size.x, 100);
    EXPECT_EQ(info.size.y, 30);
    EXPECT_EQ(info.window.left, 0);
    EXPECT_EQ(info.window.top, 0);
    // The window's edges are inclusive: 100 columns end at 99, 30 rows at 29.
    EXPECT_EQ(info.window.right, 99);
    EXPECT_EQ(info.window.bottom, 29);
    EXPECT_EQ(info.attributes, 0x07);
    EXPECT_EQ(info.cursor.x, 2);
    EXPECT_EQ(info.cursor.y, 6);
}

TEST(TerminalConsoleTest, TrackedCursorAsksOnlyAtStartUpAndAfterInvalidation) {
    PseudoTerminal terminal;
    AnsweringTerminal screen(terminal.ScreenFd(), AlwaysAnswer("\x1b[3;4R"));
    TerminalConsole console(OptionsFor(terminal, CursorSource::kTracked));
    ScreenBufferInfo info;

    ASSERT_TRUE(console.GetScreenBufferInfo(info));
    EXPECT_EQ(screen.RequestsSeen(), 1);
    EXPECT_EQ(info.cursor.x, 3);

    console.SetCursorPosition({10, 5});
    // Writing cells moves the terminal's real cursor, yet the position reported must stay the one
    // the program set, and without a new question.
    console.WriteCells({0, 0}, "moves the terminal's cursor", 0x07);
    ASSERT_TRUE(console.GetScreenBufferInfo(info));
    EXPECT_EQ(screen.RequestsSeen(), 1);
    EXPECT_EQ(info.cursor.x, 10);
    EXPECT_EQ(info.cursor.y, 5);

    // The next call has to ask again, and the scripted answer `3;4` replaces the tracked {10, 5}
    // with {3, 2}.
    console.InvalidateCursor();
    ASSERT_TRUE(console.GetScreenBufferInfo(info));
    EXPECT_EQ(screen.RequestsSeen(), 2);
    EXPECT_EQ(info.cursor.x, 3);
    EXPECT_EQ(info.cursor.y, 2);
}

TEST(TerminalConsoleTest, QueriedCursorAsksEveryTimeFromWhereTheProgramLeftIt) {
    PseudoTerminal terminal;
    AnsweringTerminal screen(terminal.ScreenFd(), AlwaysAnswer("\x1b[6;11R"));
    TerminalConsole console(OptionsFor(terminal, CursorSource::kQueried));
    ScreenBufferInfo info;

    console.SetCursorPosition({10, 5});
    console.WriteCells({0, 0}, "x", 0x07);
    ASSERT_TRUE(console.GetScreenBufferInfo(info));
    ASSERT_TRUE(console.GetScreenBufferInfo(info));
    EXPECT_EQ(screen.RequestsSeen(), 2);
    EXPECT_EQ(info.cursor.x, 10);
    EXPECT_EQ(info.cursor.y, 5);
    // The cells moved the terminal's cursor; it goes back before the first question only.
    EXPECT_EQ(screen.Output(), "\x1b[6;11H\x1b[1;1H\x1b[0;37;49mx\x1b[6;11H\x1b[6n\x1b[6n");
}

// The keys the program reads, waiting until `expected` have come or two seconds have passed:
// each key's character, or its scan code in brackets when it has none.
std::string TypedKeys(TerminalConsole& console, std::size_t expected) {
    std::string keys;
    std::size_t count = 0;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    for (;;) {
        // Reads just as many records as are reported waiting, so no read is made without an event
        // to take.
        for (std::uint32_t n = console.GetNumberOfInputEvents(); n > 0; --n, ++count) {
            InputRecord record;
            console.ReadInputRecord(record);
            const KeyEventRecord& key = record.key;
            if (key.asciiChar != 0) {
                keys += key.asciiChar;
            } else { // appended: "[" + std::string&& trips GCC 12's -Wrestrict at -O3
                keys += '[';
                keys += std::to_string(key.virtualScanCode);
                keys += ']';
            }
        }
        // Checked after the queue has been drained, so surplus keys show up in the result and fail
        // the comparison. With `expected` 0 there is one pass and no waiting.
        if (count >= expected || std::chrono::steady_clock::now() >= deadline) {
            return keys;
        }
        console.WaitForInput(10);
    }
}

struct TypedDuringQueryCase {
    const char* name;
    std::vector<std::string> answer;
    std::string_view keys;
    std::size_t keyCount;
    Coord cursor;
};

class TerminalConsoleQueryTest : public testing::TestWithParam<TypedDuringQueryCase> {};

TEST_P(TerminalConsoleQueryTest, KeepsKeysTypedWhileWaitingForTheReport) {
    PseudoTerminal terminal;
    const TypedDuringQueryCase& c = GetParam();
    // The script may hold a reference because the test parameter outlives the terminal.
    AnsweringTerminal screen(terminal.ScreenFd(), [&c](int) { return c.answer; });
    TerminalConsole console(OptionsFor(terminal));

    ScreenBufferInfo info;
    // This call asks the question. Whatever arrives before the report has to be kept for
    // `TypedKeys` below.
    ASSERT_TRUE(console.GetScreenBufferInfo(info));
    EXPECT_EQ(info.cursor.x, c.cursor.x);
    EXPECT_EQ(info.cursor.y, c.cursor.y);
    EXPECT_EQ(TypedKeys(console, c.keyCount), c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TerminalConsoleQueryTest,
    testing::Values(
        TypedDuringQueryCase{"KeysBeforeTheReport", {"ab\x1b[5;7R"}, "ab", 2, {6, 4}},
        TypedDuringQueryCase{"ReportSplitAfterItsEscape", {"\x1b", "[12;5R"}, "", 0, {4, 11}},
        TypedDuringQueryCase{"EscKeyThenSplitReport", {"\x1b", "\x1b[2", ";3R"}, "\x1b", 1, {2, 1}},
        TypedDuringQueryCase{"ArrowKeyThenReport", {"\x1b[A", "\x1b[1;1R"}, "[72]", 1, {0, 0}},
        TypedDuringQueryCase{"ReportOutsideTheWindowIsClamped", {"\x1b[99;99R"}, "", 0, {39, 11}}),
    [](const testing::TestParamInfo<TypedDuringQueryCase>& param_info) {
        return std::string(param_info.param.name);
    });

TEST(TerminalConsoleTest, ReportLikeKeysWithoutAQuestionAreKeys) {
    PseudoTerminal terminal;
    TerminalConsole console(OptionsFor(terminal));
    // These bytes have the very form of a cursor report for row 1, column 2. As no question has
    // been asked, they must come out as a key, with scan code 61.
    const std::string_view shiftF3 = "\x1b[1;2R";
    terminal.Type(shiftF3);
    EXPECT_EQ(TypedKeys(console, 1), "[61]");
}

TEST(TerminalConsoleTest, SilentTerminalLeavesTheTrackedCursorAndItsLateAnswerIsDropped) {
    PseudoTerminal terminal;
    AnsweringTerminal screen(terminal.ScreenFd(), [](int) { return std::vector<std::string>{}; });
    TerminalConsoleOptions options = OptionsFor(terminal);
    // The wait is bound to run out here, so it is kept short.
    options.reportTimeout = 50ms;
    TerminalConsole console(options);
    ScreenBufferInfo info;

    // A missing answer is no failure: the call succeeds and gives the tracked position, which
    // starts at 0, 0.
    ASSERT_TRUE(console.GetScreenBufferInfo(info));
    EXPECT_EQ(info.cursor.x, 0);
    EXPECT_EQ(info.cursor.y, 0);

    console.SetCursorPosition({4, 2});
    console.InvalidateCursor();
    ASSERT_TRUE(console.GetScreenBufferInfo(info));
    // The first question is still open, so an answer to it could be mistaken for the answer to a
    // second. The position last set by the program is used instead.
    EXPECT_EQ(screen.RequestsSeen(), 1) << "no second question while the first is unanswered";
    EXPECT_EQ(info.cursor.x, 4);

    // The late report belongs to the open question and is swallowed; only the letter after it is a
    // key.
    terminal.Type("\x1b[9;9Rk");
    EXPECT_EQ(TypedKeys(console, 1), "k");
}

TEST(TerminalConsoleTest, ProgramModeReadsKeysRawAndTheDestructorPutsTheTerminalBack) {
    PseudoTerminal terminal;
    // Has to be taken before the console exists, as its constructor changes the mode.
    const termios before = terminal.ProgramMode();
    {
        TerminalConsole console(OptionsFor(terminal));
        const termios during = terminal.ProgramMode();
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
        // Signals stay enabled, so Ctrl-C still interrupts the program although line editing and
        // echo are off.
        EXPECT_NE(during.c_lflag & ISIG, 0u);

        terminal.Type("typed");
        EXPECT_EQ(TypedKeys(console, 5), "typed");
        EXPECT_EQ(terminal.ReadOutput(), "") << "typed keys are not echoed";
    }
    const termios after = terminal.ProgramMode();
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof before.c_cc), 0);
    // The reset sequence is sent by the destructor, which is why the console lives in an inner
    // scope.
    EXPECT_EQ(terminal.ReadOutput(kTerminalResetSequence.size()), kTerminalResetSequence);
}

TEST(TerminalConsoleTest, KeysTypedAheadSurviveTheEnd) {
    PseudoTerminal terminal;
    {
        TerminalConsole console(OptionsFor(terminal));
        // The newline matters: once the old mode is back, the terminal hands over input by whole
        // lines.
        terminal.Type("ahead\n");
        terminal.ReadOutput(); // give the keys time to reach the terminal's queue
    }
    pollfd waiting{.fd = terminal.ProgramFd(), .events = POLLIN, .revents = 0};
    ASSERT_EQ(::poll(&waiting, 1, 1000), 1);
    char buffer[16] = {};
    // All six bytes of `ahead` and its newline must still be queued. Restoring the mode with a
    // flush of the input would discard them.
    EXPECT_EQ(::read(terminal.ProgramFd(), buffer, sizeof buffer), 6);
}

TEST(TerminalConsoleTest, InputModeFollowsTheTerminalAndProcessedInputGovernsCtrlC) {
    PseudoTerminal terminal;
    // Read before the console takes over, so the control characters can be compared with the
    // original ones at the end.
    const termios found = terminal.ProgramMode();
    TerminalConsole console(OptionsFor(terminal));

    std::uint32_t mode = 0;
    ASSERT_TRUE(console.GetInputMode(mode));
    EXPECT_EQ(mode, kEnableProcessedInput | kEnableLineInput | kEnableEchoInput);

    // The line and echo flags are still reported as set, although the console reads keys raw.
    // Clearing this one flag disables the interrupt and suspend characters, so Ctrl-C and Ctrl-Z
    // arrive as the bytes 0x03 and 0x1A.
    console.SetInputMode(mode & ~kEnableProcessedInput);
    ASSERT_TRUE(console.GetInputMode(mode));
    EXPECT_EQ(mode, kEnableLineInput | kEnableEchoInput);
    EXPECT_EQ(terminal.ProgramMode().c_cc[VINTR], _POSIX_VDISABLE);
    EXPECT_EQ(terminal.ProgramMode().c_cc[VSUSP], _POSIX_VDISABLE);
    terminal.Type("\x03\x1a");
    EXPECT_EQ(TypedKeys(console, 2), "\x03\x1a");

    console.SetInputMode(mode | kEnableProcessedInput);
    EXPECT_EQ(terminal.ProgramMode().c_cc[VINTR], found.c_cc[VINTR]);
    EXPECT_EQ(terminal.ProgramMode().c_cc[VSUSP], found.c_cc[VSUSP]);
}

TEST(TerminalConsoleTest, InputElsewhereLeavesTheCursorToTheControllingTerminalOfTheOutput) {
    PseudoTerminal terminal;
    PseudoTerminal otherTerminal;
    const int nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // The first pass names the output's own terminal as the controlling one, the second a
    // different terminal. The cursor may be asked for, and echo turned off, in the first pass
    // only.
    for (const bool sameTerminal : {true, false}) {
        AnsweringTerminal screen(terminal.ScreenFd(), AlwaysAnswer("\x1b[7;3R"));
        // The options keep a bare pointer to this text, so it must live longer than the console
        // made below.
        const std::string controlling =
            sameTerminal ? terminal.ProgramPath() : otherTerminal.ProgramPath();
        TerminalConsoleOptions options = OptionsFor(terminal);
        options.inputFd = nullInput;
        options.controllingTerminal = controlling.c_str();
        {
            TerminalConsole console(options);
            ScreenBufferInfo info;
            ASSERT_TRUE(console.GetScreenBufferInfo(info));
            EXPECT_EQ(info.cursor.x, sameTerminal ? 2 : 0);
            EXPECT_EQ(info.cursor.y, sameTerminal ? 6 : 0);
            EXPECT_EQ(screen.RequestsSeen(), sameTerminal ? 1 : 0)
                << "only the terminal that shows the output is asked";
            std::uint32_t mode = 0;
            EXPECT_FALSE(console.GetInputMode(mode)) << "the input is no console";
            terminal.Type("k");
            // An expected count of 0 makes one pass without waiting.
            EXPECT_EQ(TypedKeys(console, 0), "") << "keys at the terminal are not the input";
            EXPECT_EQ(terminal.ProgramMode().c_lflag & ECHO, sameTerminal ? 0u : ECHO);
            console.LendToChild();
            EXPECT_EQ(terminal.ProgramMode().c_lflag & ECHO, sameTerminal ? 0u : ECHO)
                << "a child gets it as the program keeps it";
            console.TakeBackFromChild();
        }
        // Holds in both passes: in the first the destructor has turned echo back on, in the second
        // it was never turned off.
        EXPECT_NE(terminal.ProgramMode().c_lflag & ECHO, 0u);
    }
    ::close(nullInput);
}

TEST(TerminalConsoleTest, InputThatIsNoTerminalIsReadAsAStream) {
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    PseudoTerminal terminal;
    TerminalConsoleOptions options = OptionsFor(terminal);
    options.inputFd = pipeFds[0];
    TerminalConsole console(options);
    // The bytes fit in the pipe's buffer, so the write finishes before anyone reads.
    ASSERT_EQ(::write(pipeFds[1], "a\n", 2), 2);
    ::close(pipeFds[1]);
    std::string read;
    char byte = 0;
    // Ends at the end of the stream, which comes because the write end was closed above; while a
    // writer is open, an empty pipe would keep the reader waiting.
    while (console.ReadInputByte(byte)) {
        read += byte;
    }
    EXPECT_EQ(read, "a\n");
    // A stream has no key events, even though its bytes can be read.
    EXPECT_EQ(console.GetNumberOfInputEvents(), 0u);
    ::close(pipeFds[0]);
}

TEST(TerminalConsoleTest, OutputThatIsNoTerminalReceivesNothing) {
    int pipeFds[2];
    // Non-blocking, so that reading the empty pipe at the end fails at once instead of hanging the
    // test.
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK), 0);
    {
        TerminalConsole console(TerminalConsoleOptions{.inputFd = pipeFds[0],
                                                       .outputFd = pipeFds[1],
                                                       .controllingTerminal = nullptr,
                                                       .handleTerminationSignals = false});
        ScreenBufferInfo info;
        // A marker value that shows whether the failing call below wrote to the structure.
        info.attributes = 0x1234;
        EXPECT_FALSE(console.GetScreenBufferInfo(info));
        EXPECT_EQ(info.attributes, 0x1234) << "left untouched";
        std::uint32_t mode = 0;
        EXPECT_FALSE(console.GetInputMode(mode));

        console.SetCursorPosition({1, 1});
        console.WriteCells({0, 0}, "text", 0x07);
        console.FillCells({0, 0}, 10, ' ', 0x07);
        console.ScrollWindowUp({0, 0, 79, 24}, 0x07);
        console.SetInputMode(0);
        console.Beep(440, 0);
    }
    char buffer[16];
    // Read after the console is destroyed, so its closing output would be caught too. EAGAIN means
    // an empty pipe whose write end is still open; a closed one would give 0.
    EXPECT_EQ(::read(pipeFds[0], buffer, sizeof buffer), -1);
    EXPECT_EQ(errno, EAGAIN);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(TerminalConsoleTest, WithTheOutputRedirectedTheBellRingsOnTheControllingTerminal) {
    PseudoTerminal terminal;
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK), 0);
    {
        const std::string controlling = terminal.ProgramPath();
        // Neither descriptor is a terminal here, so the bell can reach the user only through the
        // path given as the controlling terminal.
        TerminalConsole console(TerminalConsoleOptions{.inputFd = pipeFds[0],
                                                       .outputFd = pipeFds[1],
                                                       .controllingTerminal = controlling.c_str(),
                                                       .handleTerminationSignals = false});
        console.Beep(440, 0);
    }
    EXPECT_EQ(terminal.ReadOutput(1), "\a");
    char buffer[16];
    EXPECT_EQ(::read(pipeFds[0], buffer, sizeof buffer), -1) << "the redirection gets nothing";
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

} // namespace
} // namespace orv::platform::posix
