/*
 * Checks how a child process is started, waited for and cleaned up, with an in-memory system and
 * console in place of the real ones. Functions registered in `system.programs` act as the
 * children, so a test can look at the console while one runs and choose its exit code. The
 * system's journal shows what was asked of it, `openHandles` shows what is still held, and the
 * console counts how often it was lent to a child.
 */
#include "pipeline/process.h"

#include <gtest/gtest.h>

#include "console/screen_fixture.h"
#include "platform/memory/memory_system.h"

namespace orv::testing {
namespace {

using pipeline::EProcess;
using pipeline::RunCommandAndWait;

class ProcessTest : public ScreenTest {
  protected:
    ProcessTest() { Start(); }

    // Runs `commandLine` and returns the EProcess it raised.
    EProcess FailureOf(std::string_view commandLine) {
        // ADD_FAILURE does not leave the function, so a value is still needed at the end; the
        // empty error then fails the caller's own checks as well.
        try {
            RunCommandAndWait(system, commandLine);
        } catch (const EProcess& error) {
            return error;
        }
        ADD_FAILURE() << "no EProcess for " << commandLine;
        return EProcess("");
    }

    platform::MemorySystem system;
};

TEST_F(ProcessTest, TheCommandLineReachesTheSystemUnchangedAndTheExitCodeComesBack) {
    bool lentWhileRunning = false;
    // Runs as the child itself, the only moment at which the lending can be observed.
    system.programs["cmd.exe"] = [&] {
        lentWhileRunning = console.lentToChild;
        return 3u;
    };
    // The double blank, the redirection and the quotes would show any splitting and rejoining of
    // the line.
    const std::string_view line = "cmd.exe  /c > RISULTATI\\Dati_RAM.txt \"a b\".cmd";
    EXPECT_EQ(RunCommandAndWait(system, line), 3);
    // The part before the bar is the application name, empty when none is given.
    EXPECT_EQ(system.journal,
              (std::vector<std::string>{"CreateProcess |" + std::string(line), "Exit 3"}));
    EXPECT_TRUE(lentWhileRunning);
    EXPECT_FALSE(console.lentToChild);
    EXPECT_TRUE(system.openHandles.empty());
}

TEST_F(ProcessTest, AnApplicationNameIsHandedOverBesideTheCommandLine) {
    // Registered under the full path only, while the command line keeps the short name.
    system.programs["C:\\Windows\\system32\\cmd.exe"] = [] { return 0u; };
    EXPECT_EQ(RunCommandAndWait(system, "cmd.exe /c a.cmd", "C:\\Windows\\system32\\cmd.exe"), 0);
    EXPECT_EQ(system.journal.front(),
              "CreateProcess C:\\Windows\\system32\\cmd.exe|cmd.exe /c a.cmd");
}

TEST_F(ProcessTest, ChildrenInARowLeaveNoHandleOpen) {
    int runs = 0;
    // The exit codes are 0, 1 and 2 in turn, so a code left over from an earlier child would be
    // noticed.
    system.programs["preproc.exe"] = [&] { return static_cast<std::uint32_t>(runs++); };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RunCommandAndWait(system, "preproc.exe"), i);
    EXPECT_TRUE(system.openHandles.empty());
    EXPECT_EQ(console.lendings, 3);
}

TEST_F(ProcessTest, AProgramFoundNowhereRaisesWithTheCommandLineAndTheSystemCode) {
    const EProcess error = FailureOf("preproc.exe -x");
    EXPECT_EQ(error.ClassName(), "EProcess");
    // The message carries the whole command line, arguments included; 2 is the Windows code for a
    // file not found.
    EXPECT_EQ(error.Message(), "Failed to execute preproc.exe -x : 2");
    EXPECT_NE(error.RaiseAddress(), 0u);
    EXPECT_TRUE(system.openHandles.empty());
    EXPECT_FALSE(console.lentToChild);
}

TEST_F(ProcessTest, AnEmptyCommandLineStartsNothing) {
    EXPECT_EQ(FailureOf("").Message(), "Cannot execute empty command-line");
    // The empty line is refused before the system is asked for anything and before the console is
    // lent.
    EXPECT_TRUE(system.journal.empty());
    EXPECT_EQ(console.lendings, 0);
}

TEST_F(ProcessTest, WithoutWaitingTheHandlesAreHeldUntilTheProcessIsReleased) {
    bool ran = false;
    system.programs["solutore.exe"] = [&] {
        ran = true;
        return 0u;
    };
    {
        pipeline::TProcess process(system);
        process.CommandLine = "solutore.exe";
        process.Execute();
        // The in-memory child has not run yet after Execute; its function has run once WaitOnExit
        // returns.
        EXPECT_FALSE(ran);
        EXPECT_EQ(system.openHandles, (std::set<platform::SystemHandle>{process.ProcessHandle(),
                                                                        process.ThreadHandle()}));
        process.WaitOnExit();
        EXPECT_TRUE(ran);
        // Waiting closes neither handle; both go when `process` leaves the scope.
        EXPECT_EQ(system.openHandles.size(), 2u);
    }
    EXPECT_TRUE(system.openHandles.empty());
}

} // namespace
} // namespace orv::testing
