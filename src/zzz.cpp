// ORVANDIS: console front end of the plane-frame analysis package.
#include <memory>

#include "app/exit_code.h"
#include "app/parameters.h"
#include "app/program.h"
#include "my_application.h"
#include "platform/startup.h"

int main(int argc, char** argv) {
    using namespace orv;
    // Opening the console and reading the start-up data can fail too.
    app::RunWithLastResortReport([&] {
        const std::unique_ptr<platform::ConsolePort> console = platform::OpenSystemConsole();
        const std::unique_ptr<platform::SystemPort> system = platform::OpenSystemServices();
        platform::StartupArguments arguments = platform::GetStartupArguments(argc, argv);
        std::vector<std::string> parameters = arguments.commandLine
                                                  ? app::SplitCommandLine(*arguments.commandLine)
                                                  : std::move(arguments.argv);
        app::RunProgram(*console, platform::GetModuleFileName(), std::move(parameters),
                        [&] { return std::make_unique<TMyApplication>(*system); });
    });
    return app::ExitCode();
}
