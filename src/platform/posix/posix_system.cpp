#include "platform/posix/posix_system.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/program_search.h"
#include "platform/posix/windows_command_line.h"

extern char** environ;

namespace orv::platform::posix {

namespace {

constexpr std::uint32_t kErrorNotEnoughMemory = 8;
constexpr std::uint32_t kErrorGenFailure = 31;

std::string_view PathVariable() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "";
}

} // namespace

std::uint32_t WindowsStartError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return kErrorFileNotFound;
    case EACCES:
    case EPERM:
        return kErrorAccessDenied;
    case ENOEXEC:
        return kErrorBadExeFormat;
    case ENOMEM:
        return kErrorNotEnoughMemory;
    default:
        return kErrorGenFailure;
    }
}

PosixSystem::PosixSystem(std::string launcherDirectory)
    : launcherDirectory_(std::move(launcherDirectory)) {}

bool PosixSystem::CreateDirectory(std::string_view path) {
    return ::mkdir(ToPosixPath(path).c_str(), 0777) == 0;
}

bool PosixSystem::DeleteFile(std::string_view path) {
    return ::unlink(ToPosixPath(path).c_str()) == 0;
}

std::string PosixSystem::CommandInterpreterPath() {
    return launcherDirectory_ + "/cmd.exe";
}

std::uint32_t PosixSystem::CreateProcess(std::string_view applicationName,
                                         std::string_view commandLine,
                                         ProcessInformation& started) {
    std::vector<std::string> words = SplitWindowsCommandLine(commandLine);
    if (words.empty())
        return kErrorFileNotFound;
    std::optional<std::string> program;
    if (!applicationName.empty()) {
        program = std::string(applicationName);
    } else {
        std::vector<std::string> directories{launcherDirectory_, "."};
        for (std::string& directory : PathDirectories(PathVariable()))
            directories.push_back(std::move(directory));
        program = FindFile(WithProgramExtension(words.front()), directories);
    }
    if (!program)
        return kErrorFileNotFound;

    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error =
        ::posix_spawn(&child, program->c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0)
        return WindowsStartError(error);
    started = {static_cast<SystemHandle>(child), 0};
    return 0;
}

void PosixSystem::WaitForProcess(SystemHandle process) {
    const auto child = static_cast<pid_t>(process);
    int status = 0;
    pid_t ended = 0;
    do {
        ended = ::waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    if (ended == child)
        endings_[child] = status;
}

bool PosixSystem::GetExitCodeProcess(SystemHandle process, std::uint32_t& exitCode) {
    const auto ending = endings_.find(static_cast<pid_t>(process));
    if (ending == endings_.end())
        return false;
    const int status = ending->second;
    if (WIFEXITED(status))
        exitCode = static_cast<std::uint32_t>(WEXITSTATUS(status));
    else
        exitCode = 128 + static_cast<std::uint32_t>(WTERMSIG(status));
    return true;
}

void PosixSystem::CloseHandle(SystemHandle handle) {
    // A child that was never waited for stays with the system until this program ends.
    endings_.erase(static_cast<pid_t>(handle));
}

} // namespace orv::platform::posix
