// Directories, files and child programs on a POSIX system, in the manner of their Windows
// counterparts: Windows paths, Windows command lines, Windows program search and error codes.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>

#include "platform/system_port.h"

namespace orv::platform::posix {

class PosixSystem final : public SystemPort {
  public:
    // `launcherDirectory`: the folder of the running program, searched first for programs and
    // holding the package's stand-in for the command interpreter.
    explicit PosixSystem(std::string launcherDirectory);

    bool CreateDirectory(std::string_view path) override;
    bool DeleteFile(std::string_view path) override;
    std::string CommandInterpreterPath() override;
    // The child runs in this terminal with its standard handles, in a process group of its own
    // (a background group of the terminal), as the running child that a signal ending this
    // program ends first.
    std::uint32_t CreateProcess(std::string_view applicationName, std::string_view commandLine,
                                ProcessInformation& started) override;
    void WaitForProcess(SystemHandle process) override;
    // A child ended by a signal gives 128 plus the signal's number, as shells report it.
    bool GetExitCodeProcess(SystemHandle process, std::uint32_t& exitCode) override;
    void CloseHandle(SystemHandle handle) override;

  private:
    std::string launcherDirectory_;
    // How each child that has been waited for ended, until its handle is closed.
    std::map<pid_t, int> endings_;
};

// The Windows error code for a program that could not be started with `error` (an errno value).
std::uint32_t WindowsStartError(int error);

} // namespace orv::platform::posix
