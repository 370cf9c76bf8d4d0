// One calculation: the whole script of a pass when the command line holds no option.
#pragma once

#include <cstdint>

#include "app/custom_application.h"
#include "platform/system_port.h"

namespace orv::pipeline {

// A stage that ran and failed ends the run with this code, so that a calling script can tell it
// from a calculation that went through.
inline constexpr std::int32_t kFailedStageExitCode = 1;

// Creates the results directory, shows the start-up log, records the memory report, runs the
// preprocessor and the solver and closes the run. Returns without requesting the end of the run
// loop when the results directory cannot be created, so that the next pass tries again. Raises
// EProcess when a program cannot be started.
void RunCalculation(app::TCustomApplication& application, platform::SystemPort& system);

} // namespace orv::pipeline
