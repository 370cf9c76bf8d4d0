/*
 * Drives the application's run loop with passes scripted by each test. Run() repeats DoRun() until
 * a pass requests the end, or until an error escapes while StopOnException is set. Escaped errors
 * are shown on the console that the fixture starts, and the exit code is reset there as well,
 * because it is shared by the process.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/custom_application.h"
#include "app/exit_code.h"
#include "console/screen_fixture.h"

namespace orv::testing {
namespace {

ORV_DECLARE_ERROR_CLASS(EProbe);

// An application whose pass is given by the test.
class ScriptedApplication : public app::TCustomApplication {
  public:
    explicit ScriptedApplication(std::function<void(ScriptedApplication&, int)> pass)
        : pass_(std::move(pass)) {}
    int passes = 0;

  protected:
    // Counted before the call, so the script sees its first pass as number 1 and a pass that
    // throws is counted too.
    void DoRun() override { pass_(*this, ++passes); }

  private:
    std::function<void(ScriptedApplication&, int)> pass_;
};

class RunLoopTest : public ScreenTest {
  protected:
    RunLoopTest() {
        Start();
        app::SetExitCode(0);
    }
};

TEST_F(RunLoopTest, RepeatsPassesUntilOneRequestsTheEnd) {
    ScriptedApplication application([](ScriptedApplication& a, int pass) {
        if (pass == 3)
            a.Terminate();
    });
    application.Run();
    EXPECT_EQ(application.passes, 3);
    EXPECT_EQ(app::ExitCode(), 0);
}

TEST_F(RunLoopTest, TerminateDoesNotCutThePassShort) {
    int stepsAfterTerminate = 0;
    ScriptedApplication application([&](ScriptedApplication& a, int) {
        a.Terminate(4);
        ++stepsAfterTerminate;
        // A second call without a code keeps the 4 given before.
        a.Terminate();
        ++stepsAfterTerminate;
    });
    application.Run();
    EXPECT_EQ(application.passes, 1);
    EXPECT_EQ(stepsAfterTerminate, 2);
    EXPECT_EQ(app::ExitCode(), 4);
}

TEST_F(RunLoopTest, AnEscapedErrorIsShownAtTheCursorAndEndsTheLoop) {
    console.SetCursor({0, 2});
    console::TextColor(14);
    ScriptedApplication application([](ScriptedApplication& a, int) {
        a.Terminate(); // an end requested earlier in the same pass does not hide the error
        app::Raise(EProbe("Failed to execute preproc.exe : 2"));
    });
    application.StopOnException = true;
    application.Run();
    EXPECT_EQ(application.passes, 1);
    // StopOnException alone leaves the exit code at 0; a failing code has to be set through
    // ExceptionExitCode.
    EXPECT_EQ(app::ExitCode(), 0);
    const std::string heading = Row(2);
    ASSERT_EQ(heading.size(), 38u);
    EXPECT_TRUE(heading.starts_with("Exception at "));
    // The address starts at index 13 and takes 16 digits, so the class name part begins at 29 and
    // its 9 characters end the heading at 38.
    EXPECT_EQ(heading.substr(29), ": EProbe:");
    const std::string address = heading.substr(13, 16);
    EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(address, std::string(16, '0')); // it was raised somewhere
    // The bare line feed keeps the column: the message starts just after the heading's colon.
    EXPECT_EQ(Row(3), std::string(38, ' ') + "Failed to execute preproc.exe : 2.");
    EXPECT_EQ(AttrAt(38, 3), 0x0E);
    EXPECT_EQ(console.CursorAt().x, 0);
    EXPECT_EQ(console.CursorAt().y, 4);
}

// The first pass throws and the second one ends the loop.
TEST_F(RunLoopTest, WithoutStopOnExceptionTheLoopGoesOnAfterAnError) {
    ScriptedApplication application([](ScriptedApplication& a, int pass) {
        if (pass == 2)
            a.Terminate();
        else
            throw std::runtime_error("first pass failed");
    });
    application.Run();
    EXPECT_EQ(application.passes, 2);
    // A heading with the class name Exception is 13 + 16 + 2 + 9 + 1 = 41 characters long.
    EXPECT_EQ(Row(1), std::string(41, ' ') + "first pass failed.");
}

TEST_F(RunLoopTest, ErrorsOfAnyKindReachTheDisplay) {
    // An int carries neither class, message nor address, so general texts and a zero address are
    // shown instead.
    ScriptedApplication application([](ScriptedApplication&, int) { throw 42; });
    application.StopOnException = true;
    application.ExceptionExitCode = 3;
    application.Run();
    EXPECT_EQ(Row(0), "Exception at 0000000000000000: Exception:");
    EXPECT_EQ(Row(1), std::string(41, ' ') + "Unknown error.");
    EXPECT_EQ(app::ExitCode(), 3);
}

} // namespace
} // namespace orv::testing
