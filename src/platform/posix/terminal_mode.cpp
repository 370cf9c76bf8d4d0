/*
 * Derives the program's terminal mode from the one found, describes a mode as console input flags,
 * and switches the signal keys on and off.
 */
#include "platform/posix/terminal_mode.h"

#include <unistd.h>

#include "platform/console_port.h"

namespace orv::platform::posix {

termios ProgramTerminalMode(const termios& found) {
    termios mode = found;
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    // A read waits for one byte, with no timer.
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

std::uint32_t ConsoleInputModeOf(const termios& mode) {
    std::uint32_t word = 0;
    // ISIG alone is not enough: ApplyProcessedInput turns Ctrl+C off by disabling its character
    // and leaves ISIG set.
    if ((mode.c_lflag & ISIG) != 0 && mode.c_cc[VINTR] != _POSIX_VDISABLE) {
        word |= kEnableProcessedInput;
    }
    if ((mode.c_lflag & ICANON) != 0) {
        word |= kEnableLineInput;
    }
    if ((mode.c_lflag & ECHO) != 0) {
        word |= kEnableEchoInput;
    }
    return word;
}

void ApplyProcessedInput(termios& mode, bool processed, const termios& found) {
    mode.c_cc[VINTR] = processed ? found.c_cc[VINTR] : _POSIX_VDISABLE;
    mode.c_cc[VSUSP] = processed ? found.c_cc[VSUSP] : _POSIX_VDISABLE;
}

} // namespace orv::platform::posix
