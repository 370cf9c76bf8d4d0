// A Windows command line read as a Windows program reads it: the program name as CreateProcess
// takes it, then the arguments by the C runtime's rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv::platform::posix {

// Blanks and tabs separate words outside double quotes. The first word is the program name:
// quotes group and are dropped, backslashes are ordinary. In the arguments, 2n backslashes
// before a quote give n backslashes and the quote groups; 2n+1 give n backslashes and a literal
// quote; a doubled quote inside quotes gives a literal quote; other backslashes are ordinary.
// Empty when the line holds nothing but blanks.
std::vector<std::string> SplitWindowsCommandLine(std::string_view commandLine);

} // namespace orv::platform::posix
