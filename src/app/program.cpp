/*
 * Runs the program in two guarded steps, so that an error in the first cannot prevent the second
 * from shutting the screen down. Both steps report through the same handler and share the stored
 * exit code.
 */
#include "app/program.h"

#include <cstdio>

#include "app/error_text.h"
#include "app/exit_code.h"
#include "app/parameters.h"
#include "console/screen.h"

namespace orv::app {

namespace {

// Called while the error is being handled.
void ReportUnhandledError() {
    UseErrorInFlight([](const Exception& error) {
        std::fprintf(stderr, "An unhandled exception occurred at $%s:\n%s: %s\n",
                     HexAddress(error.RaiseAddress()).c_str(),
                     std::string(error.ClassName()).c_str(), error.Message().c_str());
    });
    std::fflush(stderr);
}

} // namespace

void RunWithLastResortReport(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        ReportUnhandledError();
        SetExitCode(kUnhandledErrorExitCode);
    }
}

std::int32_t RunProgram(platform::ConsolePort& console, std::string exeName,
                        std::vector<std::string> parameters, const ApplicationFactory& create) {
    RunWithLastResortReport([&] {
        console::ScreenStartup(console);
        SetParameters(std::move(exeName), std::move(parameters));
        // Owned by this step, so the application is destroyed before the screen layer is shut
        // down.
        std::unique_ptr<TCustomApplication> application = create();
        application->SetTitle("MyApplication");
        application->Run();
    });
    RunWithLastResortReport([] { console::ScreenShutdown(); });
    // Read last, because a failure in either step replaces the code with 217.
    return ExitCode();
}

} // namespace orv::app
