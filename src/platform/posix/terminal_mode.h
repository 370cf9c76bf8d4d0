// The terminal settings the program runs with, and how they read as a console input mode.
#pragma once

#include <cstdint>
#include <termios.h>

namespace orv::platform::posix {

// The mode the program works in, derived from the one found at start-up: no line editing and no
// echo by the terminal (the program reads keys one byte at a time and echoes them itself), keys
// such as Enter, Ctrl+S and Ctrl+V delivered as typed, all eight bits of a byte kept (UTF-8);
// signal keys left as found, so the break key (Ctrl+backslash) still ends the program.
termios ProgramTerminalMode(const termios& found);

// The console input mode word that describes a terminal mode: processed input when the
// interrupt key raises a signal, line input for canonical mode, echo input for echo.
std::uint32_t ConsoleInputModeOf(const termios& mode);

// Processed input off makes Ctrl+C and Ctrl+Z ordinary bytes; on gives them back the meaning
// they had in `found`.
void ApplyProcessedInput(termios& mode, bool processed, const termios& found);

} // namespace orv::platform::posix
