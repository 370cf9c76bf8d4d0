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
    std::int32_t RunWith(std::vector<std::string> params) {
        app::SetExitCode(0);
        return app::RunProgram(console, "C:\\ORVANDIS\\orvandis.exe", std::move(params),
                               [this] { return std::make_unique<TMyApplication>(system); });
    }
    void TearDown() override { app::SetParameters("", {}); }

    platform::MemoryConsole console{80, 40};
    platform::MemorySystem system;
};

TEST_F(MyApplicationTest, ARejectedOptionIsShownAtTheCursorAndFailsTheRun) {
    console.SetCursor({0, 3});
    EXPECT_EQ(RunWith({"file.txt", "-x"}), 1);
    EXPECT_EQ(console.Row(3), "Exception at 0000000000000000: Exception:");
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
    EXPECT_EQ(console.CursorAt().y, 28);
}

TEST_F(MyApplicationTest, ACheckedCommandLineWinsOverHelp) {
    EXPECT_EQ(RunWith({"-h", "--"}), 1);
    EXPECT_EQ(console.Row(1), std::string(41, ' ') + "Invalid option at position 2: \"\".");
}

TEST(Program, AnErrorOutsideTheRunLoopIsReportedOnStandardErrorWithCode217) {
    platform::MemoryConsole console(80, 25);
    ::testing::internal::CaptureStderr();
    const std::int32_t code = app::RunProgram(console, "orvandis", {}, [] {
        throw std::bad_alloc();
        return std::unique_ptr<app::TCustomApplication>();
    });
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 217);
    EXPECT_TRUE(report.starts_with("An unhandled exception occurred at $")) << report;
    EXPECT_EQ(report.substr(36 + 16, 2), ":\n") << report;
    EXPECT_EQ(console.Row(0), "");
    EXPECT_EQ(console.inputMode & platform::kEnableProcessedInput,
              platform::kEnableProcessedInput); // the console is given back all the same
    app::SetExitCode(0);
}

} // namespace
} // namespace orv::testing
