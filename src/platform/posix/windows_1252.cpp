/*
 * Converts between UTF-8 and code page 1252. ReadLeadByte supplies the sequence length, first bits
 * and smallest legal value, which DecodeUtf8Character uses to assemble and check one code point.
 * Utf8ToWindows1252 repeats that over a whole text and maps each result through Windows1252Code,
 * putting a question mark where either step fails.
 */
#include "platform/posix/windows_1252.h"

#include <array>

namespace orv::platform::posix {

namespace {

constexpr char kNoForm = '?';
constexpr char32_t kUndefined = 0;

// Codes 0x80..0x9F; the rest of the code page shares its code points with Unicode.
constexpr std::array<char32_t, 32> kHighControls = {
    U'\u20AC',  kUndefined, U'\u201A', U'\u0192', U'\u201E', U'\u2026',  U'\u2020', U'\u2021',
    U'\u02C6',  U'\u2030',  U'\u0160', U'\u2039', U'\u0152', kUndefined, U'\u017D', kUndefined,
    kUndefined, U'\u2018',  U'\u2019', U'\u201C', U'\u201D', U'\u2022',  U'\u2013', U'\u2014',
    U'\u02DC',  U'\u2122',  U'\u0161', U'\u203A', U'\u0153', kUndefined, U'\u017E', U'\u0178',
};

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

struct SequenceStart {
    std::size_t length;     // bytes in the whole sequence
    char32_t leadBits;      // the code point bits the lead byte carries
    char32_t smallestValue; // below it the sequence is an overlong form
};

std::optional<SequenceStart> ReadLeadByte(unsigned char lead) {
    if (lead < 0x80) {
        return SequenceStart{1, lead, 0};
    }
    if ((lead & 0xE0) == 0xC0) {
        return SequenceStart{2, lead & 0x1Fu, 0x80};
    }
    if ((lead & 0xF0) == 0xE0) {
        return SequenceStart{3, lead & 0x0Fu, 0x800};
    }
    if ((lead & 0xF8) == 0xF0) {
        return SequenceStart{4, lead & 0x07u, 0x10000};
    }
    // Continuation bytes (0x80 to 0xBF) and 0xF8 to 0xFF cannot start a character.
    return std::nullopt;
}

} // namespace

std::size_t Utf8SequenceLength(unsigned char lead) {
    const std::optional<SequenceStart> start = ReadLeadByte(lead);
    return start ? start->length : 0;
}

std::optional<Utf8Character> DecodeUtf8Character(std::string_view text) {
    // The first byte is read before any size check, so text must not be empty.
    const std::optional<SequenceStart> start = ReadLeadByte(static_cast<unsigned char>(text[0]));
    if (!start || text.size() < start->length) {
        return std::nullopt;
    }
    char32_t codePoint = start->leadBits;
    for (std::size_t i = 1; i < start->length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(byte)) {
            return std::nullopt;
        }
        // Each continuation byte adds six bits. For E2 82 AC the lead leaves 0x2, then 0x82, then
        // 0x20AC, the euro sign.
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    // Refuses overlong forms, values past the end of Unicode and surrogates. C0 80 would give 0,
    // below the 0x80 a two-byte form needs.
    if (codePoint < start->smallestValue || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return std::nullopt;
    }
    return Utf8Character{codePoint, start->length};
}

std::optional<char32_t> Windows1252CodePoint(unsigned char code) {
    if (code < 0x80 || code >= 0xA0) {
        return code;
    }
    const char32_t codePoint = kHighControls[code - 0x80];
    if (codePoint == kUndefined) {
        return std::nullopt;
    }
    return codePoint;
}

// Code points 0x80 to 0x9F have no code here, since that range of the page holds other characters;
// U+20AC is found at index 0 and gives 0x80.
std::optional<unsigned char> Windows1252Code(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] != kUndefined && kHighControls[i] == codePoint) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::string Utf8ToWindows1252(std::string_view utf8) {
    std::string converted;
    while (!utf8.empty()) {
        if (const std::optional<Utf8Character> decoded = DecodeUtf8Character(utf8)) {
            converted += static_cast<char>(Windows1252Code(decoded->codePoint).value_or(kNoForm));
            utf8.remove_prefix(decoded->length);
        } else {
            // Skipping a single byte lets decoding pick up again at the next valid character. A
            // text ending in the cut-off E2 82 gives two question marks, while a well-formed
            // character outside the page gives one.
            converted += kNoForm;
            utf8.remove_prefix(1);
        }
    }
    return converted;
}

} // namespace orv::platform::posix
