// The signals that end the program (hang-up, termination, quit, interrupt) as console control
// events, with the running child program ended and the terminal put back before the process
// dies.
#pragma once

#include <cstdint>
#include <termios.h>

#include "platform/console_port.h"
#include "platform/posix/undo_stack.h"

namespace orv::platform::posix {

// What the handlers restore before the default action ends the process.
struct TerminalRescue {
    int modeFd = -1; // terminal whose mode goes back to `mode`; -1 for none
    termios mode{};
    int outputFd = -1; // terminal that receives the reset sequence; -1 for none
};

// SIGINT is Ctrl+C, SIGQUIT (Ctrl+\) the break key, SIGHUP the closing of the terminal and
// SIGTERM the system shutting the program down.
std::uint32_t ControlEventForSignal(int signalNumber);

// Installs the handlers and pushes their removal onto `undo`. Each signal is first offered to the
// control handler; when it is not handled, the running child program ends first (the signal is
// passed on to it), then the terminal is rescued and the signal's default action ends the
// process. One console owns the handlers at a time.
void InstallTerminationSignals(const TerminalRescue& rescue, UndoStack& undo);

// The handler that signals are offered to; null for none.
void SetControlHandler(ControlHandler handler);

} // namespace orv::platform::posix
