// What the operating system hands the program at start: its own file and its command line,
// and the console it runs in.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console_port.h"
#include "platform/system_port.h"

namespace orv::platform {

struct StartupArguments {
    // The whole command line as one text, where the system keeps it so (Windows); the program
    // splits it itself.
    std::optional<std::string> commandLine;
    // The argument vector after the program name, where the system has already split it.
    std::vector<std::string> argv;
};

StartupArguments GetStartupArguments(int argc, char** argv);

// Full path of the running program file, as the system reports it for the program's module.
std::string GetModuleFileName();

// The console of this process. Whatever it changes in the terminal or console it puts back when
// it is destroyed, and on the signals that end the process.
std::unique_ptr<ConsolePort> OpenSystemConsole();

// The directories, files and child programs of this system.
std::unique_ptr<SystemPort> OpenSystemServices();

} // namespace orv::platform
