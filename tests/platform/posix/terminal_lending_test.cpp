/*
 * Follows one TerminalConsole through lending its terminal to a child and taking it back, with a
 * pseudo-terminal in place of a real one and an AnsweringTerminal playing the screen. The test
 * compares three sets of terminal settings: those found before the console started, those of the
 * running program and those in force while lent. No child is started; the test types keys itself
 * in the meantime. Output and input cross the pseudo-terminal with some delay, so the two helpers
 * poll for them with a limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <sys/ioctl.h>
#include <thread>

#include "platform/posix/answering_terminal.h"
#include "platform/posix/pseudo_terminal.h"
#include "platform/posix/terminal_console.h"

namespace orv::platform::posix {
namespace {

using namespace std::chrono_literals;
using testing_support::AnsweringTerminal;
using testing_support::PseudoTerminal;

// What the program has sent once `tail` has arrived (or two seconds have passed).
std::string OutputEndingWith(const AnsweringTerminal& screen, std::string_view tail) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!screen.Output().ends_with(tail) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // After the deadline the output is returned as it stands, so the caller has to check the
    // ending itself.
    return screen.Output();
}

// Whether `count` bytes come to wait unread in the terminal's input (within two seconds).
bool BytesWaitingBecome(int fd, int count) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    int waiting = 0;
    while (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting < count &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // The loop also stops when more than `count` bytes wait, and then the answer is false.
    return waiting == count;
}

TEST(TerminalLendingTest, AChildGetsTheProgramsInputSettingsAndDefaultColours) {
    PseudoTerminal terminal;
    // TOSTOP stops a background process group that writes to the terminal. It is set before the
    // console exists, so that it belongs to the settings the console finds.
    termios withTostop = terminal.ProgramMode();
    withTostop.c_lflag |= TOSTOP;
    ::tcsetattr(terminal.ProgramFd(), TCSANOW, &withTostop);
    const termios found = terminal.ProgramMode();
    AnsweringTerminal screen(terminal.ScreenFd(),
                             [](int) { return std::vector<std::string>{"\x1b[9;7R"}; });
    TerminalConsole console(TerminalConsoleOptions{.inputFd = terminal.ProgramFd(),
                                                   .outputFd = terminal.ProgramFd(),
                                                   .reportTimeout = 2000ms,
                                                   .handleTerminationSignals = false});
    std::uint32_t mode = 0;
    ASSERT_TRUE(console.GetInputMode(mode));
    // With processed input off, the interrupt and suspend keys are disabled, and the child must
    // inherit that.
    console.SetInputMode(mode & ~kEnableProcessedInput);
    const termios programMode = terminal.ProgramMode();
    console.SetCursorPosition({2, 3});
    // The write leaves the terminal's cursor away from the position set at {2, 3}, so lending has
    // to move it back. Columns and rows count from 1 on the terminal, hence ESC [4;3H.
    console.WriteCells({0, 0}, "x", 0x0C); // red in force, the terminal's cursor after the x

    console.LendToChild();
    const termios lent = terminal.ProgramMode();
    EXPECT_EQ(lent.c_iflag, programMode.c_iflag);
    EXPECT_EQ(lent.c_oflag, found.c_oflag);
    EXPECT_EQ(lent.c_lflag, programMode.c_lflag & ~static_cast<tcflag_t>(TOSTOP))
        << "the child's output is not stopped though its process group is in the background";
    EXPECT_EQ(lent.c_cc[VINTR], _POSIX_VDISABLE);
    EXPECT_EQ(lent.c_cc[VSUSP], _POSIX_VDISABLE);
    EXPECT_EQ(lent.c_cc[VQUIT], found.c_cc[VQUIT]) << "the break key still ends everything";
    // The child starts where the program left the cursor, in the terminal's own colours.
    EXPECT_TRUE(OutputEndingWith(screen, "\x1b[4;3H\x1b[0m").ends_with("x\x1b[4;3H\x1b[0m"));
    // Keys typed while the child runs wait, unseen and as typed, for the program's next read.
    terminal.Type("q\r");
    // Both bytes must be in the input queue before the terminal is taken back. A settings change
    // that discards unread input would then lose them, and the event count below would show it.
    ASSERT_TRUE(BytesWaitingBecome(terminal.ProgramFd(), 2)) << "the keys reach the terminal";

    console.TakeBackFromChild();
    const termios back = terminal.ProgramMode();
    EXPECT_EQ(back.c_lflag, programMode.c_lflag);
    EXPECT_EQ(std::memcmp(back.c_cc, programMode.c_cc, sizeof back.c_cc), 0);
    // Counted after the terminal is taken back, so that the one further request must come from
    // GetScreenBufferInfo: the remembered position no longer holds.
    const int requestsBefore = screen.RequestsSeen();
    ScreenBufferInfo info;
    ASSERT_TRUE(console.GetScreenBufferInfo(info));
    EXPECT_EQ(screen.RequestsSeen(), requestsBefore + 1) << "the child moved the cursor";
    // The screen answers ESC [9;7R, row 9 and column 7 counted from 1, which is y 8 and x 6
    // counted from 0.
    EXPECT_EQ(info.cursor.x, 6);
    EXPECT_EQ(info.cursor.y, 8);
    ASSERT_EQ(console.GetNumberOfInputEvents(), 2u);
    InputRecord key;
    console.ReadInputRecord(key);
    EXPECT_EQ(key.key.asciiChar, 'q');
    console.ReadInputRecord(key);
    // Had the lent terminal turned carriage return into line feed, the decoder would report
    // Ctrl+Enter.
    EXPECT_EQ(key.key.asciiChar, '\r') << "Enter, not Ctrl+Enter";
    // The same colour as before lending. A console that still believed it in force would send the
    // y without a colour sequence.
    console.WriteCells({0, 1}, "y", 0x0C);
    const std::string output = OutputEndingWith(screen, "y");
    EXPECT_TRUE(output.ends_with("\x1b[0;91;49my")) << "colours set afresh";
    EXPECT_EQ(output.find('q'), std::string::npos) << "keys not echoed";
}

} // namespace
} // namespace orv::platform::posix
