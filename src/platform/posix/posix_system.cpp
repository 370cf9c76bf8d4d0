#include "platform/posix/posix_system.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/program_search.h"
#include "platform/posix/running_child.h"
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

// Starts `program` in a process group of its own with this process's signal mask; returns the
// errno value of a failed start.
int SpawnInGroupOfItsOwn(pid_t& child, const std::string& program, char* const argv[],
                         const sigset_t& signalMask) {
    posix_spawnattr_t attributes;
    int error = ::posix_spawnattr_init(&attributes);
    if (error != 0)
        return error;
    error = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    if (error == 0)
        error = ::posix_spawnattr_setpgroup(&attributes, 0);
    if (error == 0)
        error = ::posix_spawnattr_setsigmask(&attributes, &signalMask);
    if (error == 0)
        error = ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv, environ);
    ::posix_spawnattr_destroy(&attributes);
    return error;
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
    // Signals are held back until the child is known as the running one, so that one that ends
    // this program cannot leave the child behind.
    sigset_t everySignal;
    sigset_t signalMask;
    sigfillset(&everySignal);
    ::pthread_sigmask(SIG_BLOCK, &everySignal, &signalMask);
    pid_t child = 0;
    const int error = SpawnInGroupOfItsOwn(child, *program, argv.data(), signalMask);
    if (error == 0)
        SetRunningChild(child);
    ::pthread_sigmask(SIG_SETMASK, &signalMask, nullptr);
    if (error != 0)
        return WindowsStartError(error);
    started = {static_cast<SystemHandle>(child), 0};
    return 0;
}

void PosixSystem::WaitForProcess(SystemHandle process) {
    const auto child = static_cast<pid_t>(process);
    // The ended child is left unreaped until it is no longer the running one, so that its process
    // id cannot be another's when a signal handler passes a signal on.
    siginfo_t ending{};
    int waited = 0;
    do {
        waited = ::waitid(P_PID, static_cast<id_t>(child), &ending, WEXITED | WNOWAIT);
    } while (waited < 0 && errno == EINTR);
    SetRunningChild(0);
    int status = 0;
    if (::waitpid(child, &status, 0) == child)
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
