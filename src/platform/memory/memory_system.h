// Directories, files and child programs held in memory: a current directory of names, programs
// that are functions, and a journal of every call in order, for the tests of the calculation run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/system_port.h"

namespace orv::platform {

class MemorySystem : public SystemPort {
  public:
    // What a program does while it runs; returns its exit code.
    using Program = std::function<std::uint32_t()>;

    // The entries of the current directory, by path.
    std::set<std::string> directories;
    std::set<std::string> files;
    // False: no directory can be made here at all (a read-only current directory).
    bool directoriesCreatable = true;

    // The programs that can be started, by the name the command line gives (its first word) or,
    // for a start with an application name, by that name. Any other name is not found.
    std::map<std::string, Program> programs;
    std::string interpreterPath = "C:\\Windows\\system32\\cmd.exe";

    // "CreateDirectory <path>", "DeleteFile <path>", "CreateProcess <application name>|<command
    // line>", "Exit <code>" (when a program has run), in the order they happened.
    std::vector<std::string> journal;
    std::set<SystemHandle> openHandles;

    bool CreateDirectory(std::string_view path) override;
    bool DeleteFile(std::string_view path) override;
    std::string CommandInterpreterPath() override { return interpreterPath; }
    // The program runs when it is waited for.
    std::uint32_t CreateProcess(std::string_view applicationName, std::string_view commandLine,
                                ProcessInformation& started) override;
    void WaitForProcess(SystemHandle process) override;
    bool GetExitCodeProcess(SystemHandle process, std::uint32_t& exitCode) override;
    void CloseHandle(SystemHandle handle) override;

  private:
    struct Child {
        Program program;
        std::optional<std::uint32_t> exitCode;
    };
    std::map<SystemHandle, Child> children_;
    SystemHandle nextHandle_ = 4;
};

} // namespace orv::platform
