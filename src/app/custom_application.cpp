/*
 * Repeats passes until an end is requested, and turns whatever escapes a pass into a displayed
 * error. Errors and callers end the loop through the same flag and exit code. Option queries hand
 * the current parameters and syntax settings to free functions.
 */
#include "app/custom_application.h"

#include "app/error_text.h"
#include "app/exit_code.h"
#include "app/parameters.h"
#include "console/screen.h"

namespace orv::app {

void TCustomApplication::Run() {
    // The flag is tested after the pass, so DoRun runs once even if Terminate came before Run.
    do {
        try {
            DoRun();
        } catch (...) {
            HandleException(this);
        }
    } while (!terminated_);
}

void TCustomApplication::HandleException(TCustomApplication* /*sender*/) {
    UseErrorInFlight([this](const Exception& error) { ShowException(error); });
    // Without this setting the error is only shown and the next pass begins.
    if (StopOnException)
        Terminate(ExceptionExitCode);
}

void TCustomApplication::ShowException(const Exception& error) {
    console::WriteLine(ErrorText(error.RaiseAddress(), error.ClassName(), error.Message()));
}

void TCustomApplication::Terminate() {
    // Passing the current exit code back keeps a value set earlier.
    Terminate(ExitCode());
}

void TCustomApplication::Terminate(std::int32_t exitCode) {
    terminated_ = true;
    SetExitCode(exitCode);
}

std::string TCustomApplication::GetExeName() const {
    return ParamStr(0);
}

std::string TCustomApplication::CheckOptions(std::string_view shortOptions,
                                             std::string_view longOptions, bool allErrors) const {
    return app::CheckOptions(Parameters(), shortOptions, longOptions, allErrors, Syntax());
}

bool TCustomApplication::HasOption(char letter, std::string_view name) const {
    return app::HasOption(Parameters(), letter, name, Syntax());
}

int TCustomApplication::FindOptionIndex(std::string_view name) const {
    return app::FindOptionIndex(Parameters(), name, Syntax());
}

} // namespace orv::app
