#include "app/program.h"

#include <cstdio>
#include <exception>
#include <new>

#include "app/error_text.h"
#include "app/exit_code.h"
#include "app/parameters.h"
#include "console/screen.h"

namespace orv::app {

namespace {

// Called while the error is being handled.
void ReportUnhandledError() {
    std::uint64_t address = 0;
    std::string description = "Unknown error";
    try {
        throw;
    } catch (const Exception& error) {
        address = error.RaiseAddress();
        description = std::string(error.ClassName()) + ": " + error.Message();
    } catch (const std::bad_alloc&) {
        description = "EOutOfMemory: Out of memory";
    } catch (const std::exception& error) {
        description = error.what();
    } catch (...) {
    }
    std::fprintf(stderr, "An unhandled exception occurred at $%s:\n%s\n",
                 HexAddress(address).c_str(), description.c_str());
    std::fflush(stderr);
}

} // namespace

std::int32_t RunProgram(platform::ConsolePort& console, std::string exeName,
                        std::vector<std::string> parameters, const ApplicationFactory& create) {
    console::ScreenStartup(console);
    SetParameters(std::move(exeName), std::move(parameters));
    try {
        std::unique_ptr<TCustomApplication> application = create();
        application->SetTitle("MyApplication");
        application->Run();
    } catch (...) {
        ReportUnhandledError();
        SetExitCode(kUnhandledErrorExitCode);
    }
    console::ScreenShutdown();
    return ExitCode();
}

} // namespace orv::app
