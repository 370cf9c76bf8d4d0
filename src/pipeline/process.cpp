/*
 * A child is started and, if asked for, waited for while the console is lent to it.
 * RunCommandAndWait sets the wait option, so the exit code it reads belongs to a child that has
 * ended, and the handles are closed when its local TProcess goes.
 */
#include "pipeline/process.h"

#include "app/message_format.h"
#include "console/screen.h"

namespace orv::pipeline {

namespace {

// The console is the child's from just before the start to the end of Execute, whatever way
// Execute ends.
class ConsoleLentToChild {
  public:
    ConsoleLentToChild() { console::LendConsoleToChild(); }
    ~ConsoleLentToChild() { console::TakeConsoleBackFromChild(); }
    ConsoleLentToChild(const ConsoleLentToChild&) = delete;
    ConsoleLentToChild& operator=(const ConsoleLentToChild&) = delete;
};

} // namespace

TProcess::~TProcess() {
    if (started_.process != 0)
        system_.CloseHandle(started_.process);
    if (started_.thread != 0)
        system_.CloseHandle(started_.thread);
}

void TProcess::Execute() {
    if (CommandLine.empty())
        app::Raise(EProcess(std::string(SErrNoCommandLine)));
    // Its destructor runs after the wait below, so the screen layer gets the console back once a
    // waited-for child has finished writing.
    const ConsoleLentToChild lent;
    platform::ProcessInformation started;
    const std::uint32_t error = system_.CreateProcess(ApplicationName, CommandLine, started);
    if (error != 0)
        app::Raise(EProcess(
            app::FormatMessage(SErrCannotExecute, static_cast<std::int32_t>(error), CommandLine)));
    // Stored only after a successful start, so a failed one leaves no new handles for the
    // destructor.
    started_ = started;
    if (Options.Contains(TProcessOption::poWaitOnExit))
        WaitOnExit();
}

void TProcess::WaitOnExit() {
    system_.WaitForProcess(started_.process);
}

std::int32_t TProcess::ExitCode() const {
    std::uint32_t code = 0;
    if (!system_.GetExitCodeProcess(started_.process, code))
        return -1;
    // Codes above 0x7FFFFFFF turn negative: 0xC0000005 becomes -1073741819.
    return static_cast<std::int32_t>(code);
}

std::int32_t RunCommandAndWait(platform::SystemPort& system, std::string_view commandLine,
                               std::string_view applicationName) {
    TProcess process(system);
    process.CommandLine = commandLine;
    process.ApplicationName = applicationName;
    process.Options = process.Options + TProcessOption::poWaitOnExit;
    process.Execute();
    return process.ExitCode();
}

} // namespace orv::pipeline
