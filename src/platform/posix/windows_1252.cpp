#include "platform/posix/windows_1252.h"

#include <array>

namespace orv::platform::posix {

namespace {

constexpr char32_t kUndefined = 0;

// 0x80..0x9F; every other code shares its number with the Unicode character (ASCII, Latin-1).
constexpr std::array<char32_t, 32> kHighCodes = {
    U'\u20AC',  kUndefined, U'\u201A', U'\u0192', U'\u201E', U'\u2026',  U'\u2020', U'\u2021',
    U'\u02C6',  U'\u2030',  U'\u0160', U'\u2039', U'\u0152', kUndefined, U'\u017D', kUndefined,
    kUndefined, U'\u2018',  U'\u2019', U'\u201C', U'\u201D', U'\u2022',  U'\u2013', U'\u2014',
    U'\u02DC',  U'\u2122',  U'\u0161', U'\u203A', U'\u0153', kUndefined, U'\u017E', U'\u0178',
};

constexpr unsigned char kFirstHighCode = 0x80;

} // namespace

std::optional<char32_t> Windows1252Character(unsigned char code) {
    if (code < kFirstHighCode || code >= kFirstHighCode + kHighCodes.size()) {
        return code;
    }
    const char32_t character = kHighCodes[code - kFirstHighCode];
    if (character == kUndefined) {
        return std::nullopt;
    }
    return character;
}

std::optional<unsigned char> Windows1252Code(char32_t character) {
    if (character < kFirstHighCode || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<unsigned char>(character);
    }
    for (std::size_t i = 0; i < kHighCodes.size(); ++i) {
        if (kHighCodes[i] != kUndefined && kHighCodes[i] == character) {
            return static_cast<unsigned char>(kFirstHighCode + i);
        }
    }
    return std::nullopt;
}

} // namespace orv::platform::posix
