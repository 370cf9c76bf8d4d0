// The program's life around its application object: the console taken over, the parameters
// fixed, the object created, run and released, the console given back, and the exit code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/custom_application.h"
#include "platform/console_port.h"

namespace orv::app {

inline constexpr std::int32_t kUnhandledErrorExitCode = 217;

using ApplicationFactory = std::function<std::unique_ptr<TCustomApplication>()>;

// Runs `step`, a part of the program outside the run loop. An error that escapes it is reported on
// standard error as a last resort and sets exit code 217.
void RunWithLastResortReport(const std::function<void()>& step);

// Returns the process exit code. An error outside the run loop (the screen layer's start-up or
// shut-down, the object's creation or release) is given the last-resort report and exit code 217;
// the console is given back all the same.
std::int32_t RunProgram(platform::ConsolePort& console, std::string exeName,
                        std::vector<std::string> parameters, const ApplicationFactory& create);

} // namespace orv::app
