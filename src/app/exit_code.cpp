/*
 * Keeps the code in one file-local variable, where the last value wins.
 */
#include "app/exit_code.h"

namespace orv::app {

namespace {
std::int32_t exitCode = 0;
}

std::int32_t ExitCode() {
    return exitCode;
}

void SetExitCode(std::int32_t code) {
    exitCode = code;
}

} // namespace orv::app
