/*
 * A pass ends in one of three ways: a rejected command line and a help request ask for termination
 * here, while a calculation makes that request itself.
 */
#include "my_application.h"

#include "app/help_screen.h"
#include "pipeline/run_calculation.h"

namespace orv {

void TMyApplication::DoRun() {
    const std::string errorMsg = CheckOptions("h", "help", false);
    if (!errorMsg.empty()) {
        ShowException(app::Exception(errorMsg));
        Terminate(kRejectedCommandLineExitCode);
        return;
    }
    if (HasOption('h', "help")) {
        WriteHelp();
        Terminate();
        return;
    }
    pipeline::RunCalculation(*this, system_);
}

void TMyApplication::WriteHelp() {
    app::WriteHelpScreen(GetExeName());
}

} // namespace orv
