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

// Returns the process exit code. An error while the object is created or released is reported on
// standard error as a last resort and gives exit code 217.
std::int32_t RunProgram(platform::ConsolePort& console, std::string exeName,
                        std::vector<std::string> parameters, const ApplicationFactory& create);

} // namespace orv::app
