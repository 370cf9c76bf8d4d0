// The operating-system seam of the calculation run, beside the console: the results directory,
// file deletion, and child programs started in the launcher's own console and waited for. It has
// the shape of the Windows calls (CreateDirectoryW, DeleteFileA, CreateProcessW,
// WaitForSingleObject, GetExitCodeProcess, CloseHandle); paths and command lines are ANSI text
// with Windows separators, which a backend translates as its system needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::platform {

// A process or thread handle; 0 is no handle.
using SystemHandle = std::uintptr_t;

struct ProcessInformation {
    SystemHandle process = 0;
    SystemHandle thread = 0;
};

// System error codes as Windows numbers them.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorBadExeFormat = 193;

class SystemPort {
  public:
    virtual ~SystemPort() = default;

    // One directory, in the current directory unless the path says otherwise. False when it
    // cannot be made, the name being taken by a directory or a file included.
    virtual bool CreateDirectory(std::string_view path) = 0;
    virtual bool DeleteFile(std::string_view path) = 0;

    // Full path of the command interpreter the package relies on: the system's own, never one
    // that lies in the launcher's or the current directory.
    virtual std::string CommandInterpreterPath() = 0;

    // Starts a child in this console with the launcher's current directory, environment and
    // standard handles. With an empty `applicationName` the program is the command line's first
    // word, searched for as Windows does (the launcher's directory, the current directory, the
    // system's directories, PATH; ".exe" added to a name without extension); otherwise it is the
    // file `applicationName`, and the command line goes to it unchanged. Returns 0 and the
    // handles, or the system error code when nothing was started.
    virtual std::uint32_t CreateProcess(std::string_view applicationName,
                                        std::string_view commandLine,
                                        ProcessInformation& started) = 0;
    // Blocks until the process has ended; no time-out.
    virtual void WaitForProcess(SystemHandle process) = 0;
    // False when the code cannot be had.
    virtual bool GetExitCodeProcess(SystemHandle process, std::uint32_t& exitCode) = 0;
    virtual void CloseHandle(SystemHandle handle) = 0;
};

} // namespace orv::platform
