// ORVANDIS's application object: each pass checks the command line, then shows the help screen
// or runs one calculation.
#pragma once

#include "app/custom_application.h"
#include "platform/system_port.h"

namespace orv {

class TMyApplication : public app::TCustomApplication {
  public:
    // `system` runs the calculation's programs and holds its results directory.
    explicit TMyApplication(platform::SystemPort& system) : system_(system) {
        StopOnException = true;
        // A program that cannot be started leaves the calculation undone: a calling script must
        // not be told it went through.
        ExceptionExitCode = 1;
    }

    virtual void WriteHelp();

    // A rejected command line ends the run with this code, so that a calling script can tell it
    // from a run that went through.
    static constexpr std::int32_t kRejectedCommandLineExitCode = 1;

  protected:
    void DoRun() override;

  private:
    platform::SystemPort& system_;
};

} // namespace orv
