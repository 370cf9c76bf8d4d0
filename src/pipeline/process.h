// The one way the system runs an external program: a whole command line started as a child in the
// launcher's own console, waited for, and its exit code handed back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/exception.h"
#include "platform/system_port.h"

namespace orv::pipeline {

// Raised when a child cannot be started; nothing was started then.
ORV_DECLARE_ERROR_CLASS(EProcess);

inline constexpr std::string_view SErrNoCommandLine = "Cannot execute empty command-line";
inline constexpr std::string_view SErrCannotExecute = "Failed to execute %s : %d";

enum class TProcessOption : std::uint8_t { poWaitOnExit = 1 };

class TProcessOptions {
  public:
    TProcessOptions() = default;
    TProcessOptions operator+(TProcessOption option) const {
        return TProcessOptions(bits_ | static_cast<std::uint8_t>(option));
    }
    bool Contains(TProcessOption option) const {
        return (bits_ & static_cast<std::uint8_t>(option)) != 0;
    }

  private:
    explicit TProcessOptions(std::uint8_t bits) : bits_(bits) {}
    std::uint8_t bits_ = 0;
};

// One child process: configured, started by Execute, released with its handles closed.
class TProcess {
  public:
    explicit TProcess(platform::SystemPort& system) : system_(system) {}
    ~TProcess();
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    // The whole command line, handed to the system unchanged.
    std::string CommandLine;
    // Empty: the system takes the program from the command line. Otherwise the program file
    // itself, which is never searched for.
    std::string ApplicationName;
    TProcessOptions Options;

    // Starts the child while the console is lent to it and, with poWaitOnExit, waits for it.
    // Raises EProcess when nothing could be started.
    void Execute();
    // Blocks until the child has ended.
    void WaitOnExit();
    // The child's exit code once it has ended; -1 when the system cannot tell it.
    std::int32_t ExitCode() const;

    platform::SystemHandle ProcessHandle() const { return started_.process; }
    platform::SystemHandle ThreadHandle() const { return started_.thread; }

  private:
    platform::SystemPort& system_;
    platform::ProcessInformation started_;
};

// Runs `commandLine` to its end and returns the child's exit code. Raises EProcess when it
// cannot be started. `applicationName` as for TProcess.
std::int32_t RunCommandAndWait(platform::SystemPort& system, std::string_view commandLine,
                               std::string_view applicationName = {});

} // namespace orv::pipeline
