// The process exit code: 0 at start, changed only by an explicit Terminate.
#pragma once

#include <cstdint>

namespace orv::app {

std::int32_t ExitCode();
void SetExitCode(std::int32_t code);

} // namespace orv::app
