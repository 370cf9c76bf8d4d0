// What a console cell code looks like, as UTF-8 for a terminal.
#pragma once

#include <string_view>

namespace orv::platform::posix {

// The glyph the console shows for a cell holding `code` while the ANSI code page 1252 is in
// force: 32..126 as ASCII, 128..255 as their Windows-1252 characters, and the control codes
// 0..31 and 127 as the console's pictures (a cell never acts as a control).
std::string_view CellGlyph(unsigned char code);

} // namespace orv::platform::posix
