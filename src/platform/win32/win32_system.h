// Directories, files and child programs on Windows: each operation is the matching kernel32 call.
#pragma once

#include "platform/system_port.h"

namespace orv::platform {

class Win32System final : public SystemPort {
  public:
    bool CreateDirectory(std::string_view path) override;
    bool DeleteFile(std::string_view path) override;
    // cmd.exe in the system directory.
    std::string CommandInterpreterPath() override;
    // CreateProcessW on the command line widened from the ANSI code page: handles inherited,
    // normal priority, the launcher's console, directory and environment, no start-up flags.
    std::uint32_t CreateProcess(std::string_view applicationName, std::string_view commandLine,
                                ProcessInformation& started) override;
    void WaitForProcess(SystemHandle process) override;
    bool GetExitCodeProcess(SystemHandle process, std::uint32_t& exitCode) override;
    void CloseHandle(SystemHandle handle) override;
};

} // namespace orv::platform
