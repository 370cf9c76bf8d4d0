// Code page 1252, the ANSI code page the program's text is in, against Unicode.
#pragma once

#include <optional>

namespace orv::platform::posix {

// The Unicode character of a code; none for the five codes the page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D).
std::optional<char32_t> Windows1252Character(unsigned char code);

// The code of a Unicode character; none when the page has no such character.
std::optional<unsigned char> Windows1252Code(char32_t character);

} // namespace orv::platform::posix
