#include "platform/posix/termination_signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/posix/pseudo_terminal.h"
#include "platform/posix/terminal_console.h"

namespace orv::platform::posix {
namespace {

using testing_support::PseudoTerminal;

TerminalConsoleOptions WithSignals(const PseudoTerminal& terminal) {
    return TerminalConsoleOptions{.inputFd = terminal.ProgramFd(),
                                  .outputFd = terminal.ProgramFd(),
                                  .handleTerminationSignals = true};
}

volatile std::sig_atomic_t g_lastEvent = -1;

bool HandleEverything(std::uint32_t event) {
    g_lastEvent = static_cast<std::sig_atomic_t>(event);
    return true;
}

bool HandleNothing(std::uint32_t) {
    return false;
}

struct SignalCase {
    int signalNumber;
    std::uint32_t event;
};

class TerminationSignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(TerminationSignalTest, HandledSignalReachesTheControlHandlerAsItsEvent) {
    PseudoTerminal terminal;
    TerminalConsole console(WithSignals(terminal));
    console.InstallControlHandler(HandleEverything);
    g_lastEvent = -1;

    ASSERT_EQ(std::raise(GetParam().signalNumber), 0);
    EXPECT_EQ(g_lastEvent, static_cast<std::sig_atomic_t>(GetParam().event));
}

TEST_P(TerminationSignalTest, UnhandledSignalEndsTheProcessWithTheTerminalPutBack) {
    // The child is forked, so it runs the console on this very pseudo-terminal.
    GTEST_FLAG_SET(death_test_style, "fast");
    PseudoTerminal terminal;
    const termios before = terminal.ProgramMode();
    const int signalNumber = GetParam().signalNumber;

    EXPECT_EXIT(
        {
            TerminalConsole console(WithSignals(terminal));
            console.InstallControlHandler(HandleNothing);
            std::raise(signalNumber);
        },
        testing::KilledBySignal(signalNumber), "");

    const termios after = terminal.ProgramMode();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_NE(terminal.ReadOutput().find("\x1b[0m"), std::string::npos) << "colours reset";
}

// SIGQUIT is left out of the death test only because its default action writes a core file.
INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalTest,
                         testing::Values(SignalCase{SIGINT, kCtrlCEvent},
                                         SignalCase{SIGHUP, kCtrlCloseEvent},
                                         SignalCase{SIGTERM, kCtrlShutdownEvent}));

TEST(ControlEventForSignalTest, QuitIsTheBreakKey) {
    EXPECT_EQ(ControlEventForSignal(SIGQUIT), kCtrlBreakEvent);
}

TEST(TerminationSignalTest, HandlersAreRemovedWithTheConsole) {
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        PseudoTerminal terminal;
        TerminalConsole console(WithSignals(terminal));
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

} // namespace
} // namespace orv::platform::posix
