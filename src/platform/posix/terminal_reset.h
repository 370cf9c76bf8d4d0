// The bytes that hand the terminal back in its usual state: default colours, no scrolling
// region (with the cursor kept where it is) and a visible cursor.
#pragma once

#include <string_view>

namespace orv::platform::posix {

// Resetting the scrolling region homes the cursor, so the cursor is saved around it (ESC 7, ESC 8).
inline constexpr std::string_view kTerminalResetSequence = "\x1b[0m"
                                                           "\x1b"
                                                           "7"
                                                           "\x1b[r"
                                                           "\x1b"
                                                           "8"
                                                           "\x1b[?25h";

} // namespace orv::platform::posix
