// ORVANDIS's application object: each pass checks the command line, then shows the help screen
// or runs one calculation.
#pragma once

#include "app/custom_application.h"

namespace orv {

class TMyApplication : public app::TCustomApplication {
  public:
    TMyApplication() { StopOnException = true; }

    virtual void WriteHelp();

    // A rejected command line ends the run with this code, so that a calling script can tell it
    // from a run that went through.
    static constexpr std::int32_t kRejectedCommandLineExitCode = 1;

  protected:
    void DoRun() override;
};

} // namespace orv
