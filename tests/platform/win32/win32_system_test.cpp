// The Windows system services against the real system: the command interpreter, the program
// search's failure code, and the results directory's making and deletion.
#include "platform/win32/win32_system.h"

#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

namespace orv::platform {
namespace {

// Starts `commandLine`, waits, and gives the exit code, or the start's error code negated.
std::int64_t RunToEnd(Win32System& system, std::string_view commandLine,
                      std::string_view applicationName = {}) {
    ProcessInformation started;
    const std::uint32_t error = system.CreateProcess(applicationName, commandLine, started);
    // Widened before the negation, since negating the unsigned code would wrap. A start that fails
    // with 2 gives -2, which no exit code can equal, as those are returned as 0 or more.
    if (error != 0)
        return -static_cast<std::int64_t>(error);
    // Waits first: until the process ends, its exit code reads as still active.
    system.WaitForProcess(started.process);
    std::uint32_t code = 0;
    EXPECT_TRUE(system.GetExitCodeProcess(started.process, code));
    system.CloseHandle(started.process);
    system.CloseHandle(started.thread);
    return code;
}

TEST(Win32SystemTest, TheInterpreterIsTheSystemsOwnAndGetsTheCommandLineUnchanged) {
    Win32System system;
    const std::string interpreter = system.CommandInterpreterPath();
    char systemDirectory[MAX_PATH] = {};
    GetSystemDirectoryA(systemDirectory, MAX_PATH);
    EXPECT_EQ(interpreter, std::string(systemDirectory) + "\\cmd.exe");
    EXPECT_EQ(RunToEnd(system, "cmd.exe /c exit 7", interpreter), 7);
    EXPECT_EQ(RunToEnd(system, "cmd.exe /c exit 0", interpreter), 0);
}

TEST(Win32SystemTest, AProgramFoundNowhereGivesFileNotFound) {
    Win32System system;
    EXPECT_EQ(RunToEnd(system, "orv-no-such-program.exe"),
              -static_cast<std::int64_t>(kErrorFileNotFound));
}

TEST(Win32SystemTest, ADirectoryIsMadeOnceAndAFileIsDeletedOnce) {
    Win32System system;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "orv-system-test";
    // Clears an empty folder left by an interrupted run, which would make the first creation fail.
    RemoveDirectoryA(folder.c_str());
    ASSERT_TRUE(system.CreateDirectory(folder));
    EXPECT_FALSE(system.CreateDirectory(folder));
    const std::string file = folder + "\\input.dat";
    // Closed at once because the file is opened without sharing, and an open handle would make the
    // deletion below fail.
    CloseHandle(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    // The name is taken by a file, so no directory can be made there.
    EXPECT_FALSE(system.CreateDirectory(file));
    EXPECT_TRUE(system.DeleteFile(file));
    EXPECT_FALSE(system.DeleteFile(file));
    // Works because the file is gone by now; a folder that still holds something is not removed.
    RemoveDirectoryA(folder.c_str());
}

} // namespace
} // namespace orv::platform
