/*
 * Runs real child processes and file operations through PosixSystem inside a private folder tree.
 * The fixture makes the tree, moves the process into it and points PATH at it, and the tests drop
 * small shell scripts there under Windows-style names. `Run` starts a command line, waits and
 * folds the result into one number, so a test can tell from the exit code which script ran, or
 * from a negative value why none did.
 */
#include "platform/posix/posix_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::platform::posix {
namespace {

namespace fs = std::filesystem;

// A launcher folder, a current directory and a PATH folder of their own for each test; the
// current directory and PATH are put back afterwards.
class PosixSystemTest : public testing::Test {
  protected:
    // The folder name holds only the process id, so tests of one process reuse it one after the
    // other. The current directory and PATH belong to the whole process, so these tests cannot run
    // side by side on threads.
    PosixSystemTest()
        : root_(fs::temp_directory_path() / ("orv-system-" + std::to_string(::getpid()))),
          launcher(root_ / "launcher"), work(root_ / "work"), onPath(root_ / "on-path"),
          system(launcher.string()) {
        for (const fs::path& folder : {launcher, work, onPath})
            fs::create_directories(folder);
        oldDirectory_ = fs::current_path();
        fs::current_path(work);
        if (const char* path = std::getenv("PATH"))
            oldPath_ = path;
        ::setenv("PATH", (onPath.string() + ":/usr/bin:/bin").c_str(), 1);
    }
    ~PosixSystemTest() override {
        // Leave the tree before it is removed, so the process does not stay in a deleted
        // directory.
        fs::current_path(oldDirectory_);
        if (oldPath_)
            ::setenv("PATH", oldPath_->c_str(), 1);
        fs::remove_all(root_);
    }

    static void WriteFile(const fs::path& file, const std::string& text, fs::perms perms) {
        // The stream is a temporary that closes at the end of this statement, so the text is
        // written out before the permissions change, even to read-only.
        std::ofstream(file) << text;
        fs::permissions(file, perms);
    }
    // A program that ends with `code` after running `commands`.
    static void WriteProgram(const fs::path& file, int code, const std::string& commands = "") {
        WriteFile(file, "#!/bin/sh\n" + commands + "\nexit " + std::to_string(code) + "\n",
                  fs::perms::owner_all);
    }

    // Starts `commandLine`, waits, and gives the exit code, or the start's error code negated.
    std::int64_t Run(std::string_view commandLine, std::string_view applicationName = {}) {
        ProcessInformation started;
        const std::uint32_t error = system.CreateProcess(applicationName, commandLine, started);
        // Exit codes come back as zero or more and errors below zero, so the two cannot be
        // confused: error 2 gives -2. The 64-bit result holds any 32-bit code with either sign.
        if (error != 0)
            return -static_cast<std::int64_t>(error);
        EXPECT_NE(started.process, 0u);
        // The exit code is read after the wait, when the child has ended, and the handle is closed
        // last because both calls need it.
        system.WaitForProcess(started.process);
        std::uint32_t code = 0;
        EXPECT_TRUE(system.GetExitCodeProcess(started.process, code));
        system.CloseHandle(started.process);
        return code;
    }

  private:
    // Members are initialised in the order they are declared: `root_` has to stay above the
    // folders built from it, and `launcher` above `system`, which takes its path.
    fs::path root_;
    fs::path oldDirectory_;
    std::optional<std::string> oldPath_;

  protected:
    fs::path launcher, work, onPath;
    PosixSystem system;
};

TEST_F(PosixSystemTest, AProgramIsLookedForInTheLauncherFolderThenHereThenOnPath) {
    // Each copy has its own exit code, so the result names the folder it was found in. Removing
    // the winner uncovers the next: 11, then 12, then 13, then error 2.
    WriteProgram(launcher / "stage.exe", 11);
    WriteProgram(work / "stage.exe", 12);
    WriteProgram(onPath / "stage.exe", 13);
    EXPECT_EQ(Run("stage"), 11);
    fs::remove(launcher / "stage.exe");
    EXPECT_EQ(Run("stage.exe"), 12);
    fs::remove(work / "stage.exe");
    EXPECT_EQ(Run("stage"), 13);
    fs::remove(onPath / "stage.exe");
    EXPECT_EQ(Run("stage"), -2);
    EXPECT_EQ(Run("   "), -2);
}

TEST_F(PosixSystemTest, TheChildGetsWindowsArgumentsAndTheLaunchersDirectoryAndEnvironment) {
    WriteProgram(launcher / "show.exe", 0,
                 "printf '%s\\n' \"$0\" \"$@\" \"$(pwd)\" \"$ORV_MARK\" > shown.txt");
    ::setenv("ORV_MARK", "inherited", 1);
    // No shell handles this line: the quotes group `a b` into one argument, `>` is passed on as
    // text, and the backslash is kept because arguments are not treated as paths.
    EXPECT_EQ(Run("show \"a b\" RISULTATI\\x.txt > y"), 0);
    ::unsetenv("ORV_MARK");
    std::ifstream shown(work / "shown.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(shown, line);)
        lines.push_back(line);
    // One line for `$0`, four for the arguments, one for the directory and one for the variable.
    // The first is skipped below, as the form of the program's own name is not checked.
    EXPECT_EQ(lines.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"a b", "RISULTATI\\x.txt", ">", "y",
                                        fs::canonical(work).string(), "inherited"}));
}

TEST_F(PosixSystemTest, AnApplicationNameIsRunAsItStandsAndNeverSearchedFor) {
    WriteProgram(launcher / "cmd.exe", 21);
    // A decoy in the current directory: a result of 22 would mean that the name had been searched
    // for. After the launcher's copy is gone, the path stays the same and the start fails.
    WriteProgram(work / "cmd.exe", 22);
    EXPECT_EQ(system.CommandInterpreterPath(), (launcher / "cmd.exe").string());
    EXPECT_EQ(Run("cmd.exe /c a.cmd", system.CommandInterpreterPath()), 21);
    fs::remove(launcher / "cmd.exe");
    EXPECT_EQ(Run("cmd.exe /c a.cmd", system.CommandInterpreterPath()), -2);
}

TEST_F(PosixSystemTest, AFailedStartGivesTheWindowsCode) {
    // Three different failures: a file without execute permission gives 5, an executable file that
    // is neither a script nor a binary gives 193, and a missing file gives 2.
    WriteFile(work / "locked.exe", "#!/bin/sh\nexit 0\n", fs::perms::owner_read);
    WriteFile(work / "text.exe", "just some words\n", fs::perms::owner_all);
    EXPECT_EQ(Run("locked.exe"), -5);
    EXPECT_EQ(Run("text.exe"), -193);
    EXPECT_EQ(Run("missing.exe"), -2);
}

TEST_F(PosixSystemTest, AChildEndedByASignalHasANonZeroCode) {
    // The shell kills itself before it reaches its `exit 0`, so a result of 0 would mean the
    // signal had been lost. SIGTERM is 15, which makes the expected code 143.
    WriteProgram(work / "killed.exe", 0, "kill -TERM $$");
    EXPECT_EQ(Run("killed"), 128 + SIGTERM);
}

TEST_F(PosixSystemTest, AChildRunsInAProcessGroupOfItsOwn) {
    // Field 5 of the stat file is the process group. Cutting at spaces works because the program
    // name in field 2 has none. `$$` inside the substitution is still the id of the outer shell.
    WriteProgram(work / "group.exe", 0, "echo $$ $(cut -d' ' -f5 /proc/$$/stat) > group.txt");
    EXPECT_EQ(Run("group"), 0);
    pid_t child = 0;
    pid_t group = 0;
    std::ifstream(work / "group.txt") >> child >> group;
    EXPECT_NE(child, 0);
    // A group's id is the process id of its leader, so equality means the child leads a new group
    // instead of sharing the test's.
    EXPECT_EQ(group, child);
}

TEST_F(PosixSystemTest, ADirectoryIsMadeOnceAndNotOverAFile) {
    EXPECT_TRUE(system.CreateDirectory("RISULTATI"));
    EXPECT_TRUE(fs::is_directory(work / "RISULTATI"));
    EXPECT_FALSE(system.CreateDirectory("RISULTATI"));
    WriteFile(work / "taken", "", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(system.CreateDirectory("taken"));
    // The parent folder does not exist, and it is not created along the way.
    EXPECT_FALSE(system.CreateDirectory("missing\\below"));
}

TEST_F(PosixSystemTest, FilesAreDeletedByTheirWindowsPath) {
    fs::create_directory(work / "RISULTATI");
    WriteFile(work / "RISULTATI" / "input.dat", "x", fs::perms::owner_all);
    EXPECT_TRUE(system.DeleteFile("RISULTATI\\input.dat"));
    EXPECT_FALSE(fs::exists(work / "RISULTATI" / "input.dat"));
    EXPECT_FALSE(system.DeleteFile("RISULTATI\\input.dat"));
    EXPECT_FALSE(system.DeleteFile("RISULTATI")) << "a directory is not a file";
}

} // namespace
} // namespace orv::platform::posix
