/*
 * Runs the real application object through app::RunProgram on an in-memory console and checks the
 * exit code and what is left on the screen. An error inside a pass is displayed on the console and
 * gives code 1, while an error outside the run loop is reported on standard error with code 217.
 * FailingConsole provokes such errors at a chosen console call. The exit code and the parameters
 * are shared by the whole process, so the tests reset them around their runs.
 */
#include "my_application.h"

#include <gtest/gtest.h>

#include "app/exit_code.h"
#include "app/parameters.h"
#include "app/program.h"
#include "console/screen_fixture.h"
#include "platform/memory/memory_system.h"

namespace orv::testing {
namespace {

class MyApplicationTest : public ::testing::Test {
  protected:
    // Clears the exit code first, so that a failure left by an earlier test cannot show up as this
    // run's result.
    std::int32_t RunWith(std::vector<std::string> params) {
        app::SetExitCode(0);
        return app::RunProgram(console, "C:\\ORVANDIS\\orvandis.exe", std::move(params),
                               [this] { return std::make_unique<TMyApplication>(system); });
    }
    // Parameters outlive the console and the application, so they are emptied here for the next
    // test.
    void TearDown() override { app::SetParameters("", {}); }

    platform::MemoryConsole console{80, 40};
    platform::MemorySystem system;
};

TEST_F(MyApplicationTest, ARejectedOptionIsShownAtTheCursorAndFailsTheRun) {
    console.SetCursor({0, 3});
    EXPECT_EQ(RunWith({"file.txt", "-x"}), 1);
    EXPECT_EQ(console.Row(3), "Exception at 0000000000000000: Exception:");
    // The heading is 41 characters long and ends in a bare line feed, which moves down without
    // returning to column 0. The message therefore starts in column 41.
    EXPECT_EQ(console.Row(4), std::string(41, ' ') + "Invalid option at position 2: \"x\".");
    EXPECT_EQ(console.At(41, 4).attr, 0x07); // the console's own colour
    EXPECT_EQ(console.Row(0), "");           // nothing cleared, nothing else drawn
    EXPECT_EQ(console.Row(5), "");
    EXPECT_EQ(console.CursorAt().y, 5);
}

TEST_F(MyApplicationTest, TheHelpOptionPrintsTheHelpScreenAndSucceeds) {
    EXPECT_EQ(RunWith({"-h", "file.txt"}), 0);
    EXPECT_EQ(console.Row(0), "Usage: C:\\ORVANDIS\\orvandis.exe -h");
    EXPECT_EQ(console.Row(3), "   *   ISTRUZIONI DI HELP   *");
    // The help screen has 28 rows and started at row 0.
    EXPECT_EQ(console.CursorAt().y, 28);
}

// The whole command line is checked before help is looked for, so a valid -h in front does not
// save a bad option behind it.
TEST_F(MyApplicationTest, ACheckedCommandLineWinsOverHelp) {
    EXPECT_EQ(RunWith({"-h", "--"}), 1);
    EXPECT_EQ(console.Row(1), std::string(41, ' ') + "Invalid option at position 2: \"\".");
}

// A console that runs out of memory at a chosen moment.
class FailingConsole : public platform::MemoryConsole {
  public:
    // kNever is not passed to FailAt by any override, so a console in that state behaves like a
    // plain MemoryConsole.
    enum class Moment { kNever, kScreenStartup, kScreenShutdown, kFirstCellWrite };

    explicit FailingConsole(Moment moment) : MemoryConsole(80, 40), moment_(moment) {}

    std::uint32_t GetPlatformId() override {
        FailAt(Moment::kScreenStartup);
        return MemoryConsole::GetPlatformId();
    }
    // Only a mode that contains the processed-input flag counts as the shut-down moment; other
    // mode changes pass through.
    void SetInputMode(std::uint32_t mode) override {
        if (mode & platform::kEnableProcessedInput) // given back at shut-down
            FailAt(Moment::kScreenShutdown);
        MemoryConsole::SetInputMode(mode);
    }
    void WriteCells(platform::Coord at, std::string_view chars, std::uint16_t attr) override {
        FailAt(Moment::kFirstCellWrite);
        MemoryConsole::WriteCells(at, chars, attr);
    }

  private:
    // Disarms itself before throwing, so the failure happens once. Without that, displaying the
    // error would hit the same exception again at its first cell write.
    void FailAt(Moment moment) {
        if (moment_ == moment) {
            moment_ = Moment::kNever;
            throw std::bad_alloc();
        }
    }

    Moment moment_;
};

// An error escaping a pass of the real application object ends the run after that pass with exit
// code 1: the help screen it interrupted is not shown by a second one.
TEST_F(MyApplicationTest, AnErrorEscapingAPassIsShownOnceAndEndsTheRun) {
    // The first write belongs to the help screen and fails; the later writes, which show the
    // error, succeed.
    FailingConsole failing(FailingConsole::Moment::kFirstCellWrite);
    app::SetExitCode(0);
    const std::int32_t code =
        app::RunProgram(failing, "C:\\ORVANDIS\\orvandis.exe", {"-h"},
                        [this] { return std::make_unique<TMyApplication>(system); });
    EXPECT_EQ(code, 1) << "the run did not go through";
    int displays = 0;
    // The whole screen is searched, because a second pass would print further down and not over
    // the first output.
    for (int y = 0; y < 40; ++y) {
        displays += failing.Row(y).starts_with("Exception at ") ? 1 : 0;
        EXPECT_NE(failing.Row(y), "   *   ISTRUZIONI DI HELP   *") << "a second pass, row " << y;
    }
    EXPECT_EQ(displays, 1);
}

// Each case must fail before the run loop starts, since the plain application used here would loop
// without end. That is why the ScreenShutdown case also makes the creation fail: the shut-down
// then follows without a run.
struct OutsideErrorCase {
    const char* name;
    FailingConsole::Moment moment;
    bool applicationFails;
};

class OutsideTheRunLoopTest : public ::testing::TestWithParam<OutsideErrorCase> {};

TEST_P(OutsideTheRunLoopTest, IsReportedOnStandardErrorWithCode217) {
    FailingConsole console(GetParam().moment);
    const bool applicationFails = GetParam().applicationFails;
    app::SetExitCode(0);
    ::testing::internal::CaptureStderr();
    const std::int32_t code = app::RunProgram(console, "orvandis", {}, [applicationFails] {
        if (applicationFails)
            throw std::bad_alloc();
        return std::make_unique<app::TCustomApplication>(); // its pass ends nothing: never run
    });
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 217);
    EXPECT_TRUE(report.starts_with("An unhandled exception occurred at $")) << report;
    // The opening text is 36 characters long and the address 16, so the colon and line feed stand
    // at index 52.
    EXPECT_EQ(report.substr(36 + 16, 2), ":\n") << report;
    EXPECT_EQ(console.Row(0), "");
    app::SetExitCode(0);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, OutsideTheRunLoopTest,
    ::testing::Values(
        OutsideErrorCase{"ScreenStartup", FailingConsole::Moment::kScreenStartup, false},
        OutsideErrorCase{"ApplicationCreation", FailingConsole::Moment::kNever, true},
        OutsideErrorCase{"ScreenShutdown", FailingConsole::Moment::kScreenShutdown, true}),
    [](const ::testing::TestParamInfo<OutsideErrorCase>& param_info) {
        // These names become part of the test names, so they must be unique and made of letters,
        // digits or underscores.
        return std::string(param_info.param.name);
    });

TEST(Program, TheConsoleIsGivenBackAfterAnErrorOutsideTheRunLoop) {
    platform::MemoryConsole console(80, 25);
    ::testing::internal::CaptureStderr();
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not convert to the factory's result.
    app::RunProgram(console, "orvandis", {},
                    []() -> std::unique_ptr<app::TCustomApplication> { throw std::bad_alloc(); });
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(console.inputMode & platform::kEnableProcessedInput, platform::kEnableProcessedInput);
    app::SetExitCode(0);
}

// The entry opens the console and reads its start-up data under the same report.
TEST(Program, AnErrorBeforeTheConsoleIsTakenOverGetsTheSameReport) {
    app::SetExitCode(0);
    ::testing::internal::CaptureStderr();
    app::RunWithLastResortReport([] { app::Raise(app::EOutOfMemory("Out of memory")); });
    const std::string report = ::testing::internal::GetCapturedStderr();
    // Here the code is read from the shared exit code, not from a returned value.
    EXPECT_EQ(app::ExitCode(), 217);
    EXPECT_TRUE(report.starts_with("An unhandled exception occurred at $")) << report;
    app::SetExitCode(0);
}

} // namespace
} // namespace orv::testing
