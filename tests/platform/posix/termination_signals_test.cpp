/*
 * Raises termination signals against a TerminalConsole on a pseudo-terminal and checks both
 * outcomes: a control handler that accepts the event keeps the process running, and one that
 * declines lets the signal end it after the terminal has been put back. Signals meant to kill are
 * raised in a forked process, which shares the pseudo-terminal with the test, so the parent can
 * inspect what was left behind. Another test gives that process a running child with a helper and
 * checks that neither outlives it. The last one checks that the handler found before the console
 * is back after it.
 */
#include "platform/posix/termination_signals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "platform/posix/posix_system.h"
#include "platform/posix/pseudo_terminal.h"
#include "platform/posix/terminal_console.h"

namespace orv::platform::posix {
namespace {

using namespace std::chrono_literals;
using testing_support::PseudoTerminal;
namespace fs = std::filesystem;

TerminalConsoleOptions WithSignals(const PseudoTerminal& terminal) {
    return TerminalConsoleOptions{.inputFd = terminal.ProgramFd(),
                                  .outputFd = terminal.ProgramFd(),
                                  .handleTerminationSignals = true};
}

// Written while a signal is being handled, which is why it is a volatile sig_atomic_t.
volatile std::sig_atomic_t g_lastEvent = -1;

bool HandleEverything(std::uint32_t event) {
    g_lastEvent = static_cast<std::sig_atomic_t>(event);
    return true;
}

// Declining the event is what lets the signal take its course and end the process.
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
    // Clears what an earlier case left, so that only the signal raised next can supply the
    // expected event.
    g_lastEvent = -1;

    // raise returns only after the signal handler has run, so the event can be checked on the next
    // line without waiting.
    ASSERT_EQ(std::raise(GetParam().signalNumber), 0);
    EXPECT_EQ(g_lastEvent, static_cast<std::sig_atomic_t>(GetParam().event));
}

TEST_P(TerminationSignalTest, UnhandledSignalEndsTheProcessWithTheTerminalPutBack) {
    // The child is forked, so it runs the console on this very pseudo-terminal.
    GTEST_FLAG_SET(death_test_style, "fast");
    PseudoTerminal terminal;
    const termios before = terminal.ProgramMode();
    const int signalNumber = GetParam().signalNumber;

    // The process must die of the signal itself; a handler that called exit would not satisfy
    // KilledBySignal. The console's destructor does not run on this path, so the settings compared
    // below must have been restored during signal handling.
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

// Whether the process `pid` is gone or dead (a zombie) within two seconds.
bool EndsSoon(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    for (;;) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string number, name, state;
        // A failed read means that the process has gone. A zombie counts as dead too, since its
        // entry stays until its parent collects it. The three words are split at spaces, which
        // suits names such as (sh) and (sleep).
        if (!(stat >> number >> name >> state) || state == "Z")
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
}

TEST(TerminationSignalTest, UnhandledSignalEndsTheRunningChildAndWhatItStartedFirst) {
    PseudoTerminal terminal;
    const fs::path folder =
        fs::temp_directory_path() / ("orv-signal-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The script writes its own id and the helper's to a temporary name and then renames it. Once
    // `pids` exists it therefore holds both numbers, and the waiting program cannot meet a
    // half-written list.
    const std::string pids = (folder / "pids").string();
    // A child that starts a helper; both would wait a minute.
    std::ofstream(folder / "stage.exe") << "#!/bin/sh\nsleep 60 &\necho $$ $! > " << pids
                                        << ".new\nmv " << pids << ".new " << pids << "\nwait\n";
    // The script needs execute permission to be started. The temporary stream above has closed the
    // file by now.
    fs::permissions(folder / "stage.exe", fs::perms::owner_all);

    // A process of its own plays the program, waited for by its id alone: a death test would
    // also wait for its output, which the child and the helper inherit.
    const pid_t program = ::fork();
    // This branch must not return into GoogleTest, or the tests would go on in two processes.
    // SIGTERM should end it; if the child cannot be started or the signal does not kill, _exit(1)
    // does, and the parent sees a status that is no signal.
    if (program == 0) {
        TerminalConsole console(WithSignals(terminal));
        PosixSystem system(folder.string());
        ProcessInformation started;
        if (system.CreateProcess("", "stage", started) == 0) {
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            // The signal must wait until the helper is running, or there would be nothing to prove
            // about it. If the list never appears, the count of two fails later.
            while (!fs::exists(pids) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(5ms);
            std::raise(SIGTERM);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    // The program has to end by SIGTERM even though it had a child to end as well.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;

    std::vector<pid_t> started;
    std::ifstream list(pids);
    for (pid_t pid = 0; list >> pid;)
        started.push_back(pid);
    // The shell that ran the script and the sleep it put in the background.
    EXPECT_EQ(started.size(), 2u);
    for (const pid_t pid : started) {
        // The kill afterwards keeps a failed run from leaving processes asleep for the rest of
        // their minute.
        EXPECT_TRUE(EndsSoon(pid)) << "process " << pid << " outlived the program";
        ::kill(pid, SIGKILL);
    }
    fs::remove_all(folder);
}

TEST(ControlEventForSignalTest, QuitIsTheBreakKey) {
    EXPECT_EQ(ControlEventForSignal(SIGQUIT), kCtrlBreakEvent);
}

TEST(TerminationSignalTest, HandlersAreRemovedWithTheConsole) {
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        // The console is declared second and so destroyed first, while the terminal it has to
        // restore still exists.
        PseudoTerminal terminal;
        TerminalConsole console(WithSignals(terminal));
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

} // namespace
} // namespace orv::platform::posix
