// Windows-1252, the ANSI code page whose texts the program works in: its characters as Unicode
// code points, and UTF-8 text (what a Linux terminal and file system hand over) converted to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::platform::posix {

// The character of `code`; none for 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the code page leaves
// undefined.
std::optional<char32_t> Windows1252CodePoint(unsigned char code);

// The code of a Unicode character; none when the code page has no such character.
std::optional<unsigned char> Windows1252Code(char32_t codePoint);

// Each character of `utf8` as its Windows-1252 code; a character the code page lacks, and each
// byte that is not part of a well-formed UTF-8 sequence, becomes '?', as Windows' own conversion
// to the ANSI code page writes it.
std::string Utf8ToWindows1252(std::string_view utf8);

} // namespace orv::platform::posix
