// The program's parameters: split once at start-up, numbered from 1; parameter 0 is the full path
// of the program file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv::app {

inline constexpr std::size_t kMaxExeNameLength = 255;

// Splits a whole command line the way the program reads it: blanks and control characters
// separate, double quotes group and are dropped, a doubled quote is dropped without switching,
// backslashes are ordinary characters. The first token (the program as typed) is discarded.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

void SetParameters(std::string exeName, std::vector<std::string> parameters);
int ParamCount();
// 0: the program file's full path, cut to 255 characters; 1..ParamCount: that parameter;
// any other number: empty.
std::string ParamStr(int index);
const std::vector<std::string>& Parameters();

} // namespace orv::app
