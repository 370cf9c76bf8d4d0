// The help screen: usage, what the package does, the warning box and the dedication.
#pragma once

#include <string>
#include <string_view>

namespace orv::app {

// Writes the 28 rows below whatever the window shows, leaving light green as the colour.
void WriteHelpScreen(std::string_view exeName);

// A row of the warning box: "   *", `text` centred in 64 columns, "*".
std::string WarningBoxRow(std::string_view text);

} // namespace orv::app
