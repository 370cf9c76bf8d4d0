// Windows-1252, the ANSI code page whose texts the program works in: its characters as Unicode
// code points, and UTF-8 text (what a Linux terminal and file system hand over) converted to it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orv::platform::posix {

// The character of `code`; none for 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the code page leaves
// undefined.
std::optional<char32_t> Windows1252CodePoint(unsigned char code);

// The code of a Unicode character; none when the code page has no such character.
std::optional<unsigned char> Windows1252Code(char32_t codePoint);

// One UTF-8 character: its code point and the bytes it takes.
struct Utf8Character {
    char32_t codePoint;
    std::size_t length;
};

// The bytes of the sequence that `lead` begins; 0 for a byte that begins none.
std::size_t Utf8SequenceLength(unsigned char lead);

// The well-formed character at the start of `text`; none for a stray continuation byte, a cut
// sequence, an overlong form, a surrogate or a code point past U+10FFFF.
std::optional<Utf8Character> DecodeUtf8Character(std::string_view text);

// Each character of `utf8` as its Windows-1252 code; a character the code page lacks, and each
// byte that is not part of a well-formed UTF-8 sequence, becomes '?', as Windows' own conversion
// to the ANSI code page writes it.
std::string Utf8ToWindows1252(std::string_view utf8);

} // namespace orv::platform::posix
