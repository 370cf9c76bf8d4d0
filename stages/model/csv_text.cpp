#include "model/csv_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace orv::model {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Code points of Windows-1252 bytes 0x80..0x9F; the five bytes it leaves undefined keep the C1
// code point of the same number, as Windows itself converts them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes, enough for code points up to U+FFFF; the callers pass single bytes
// or table entries, which stay below that. The euro sign 0x20AC gives 0xE0 | 2, 0x80 | 2 and 0x80
// | 0x2C, that is E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at `at`, or 0 (overlong forms, surrogates and code
// points above U+10FFFF are not well formed).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&text](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // Bounds of the second byte, narrowed for four leads: after E0 and F0 a lower value would be
    // an overlong form, after ED a higher one a surrogate, after F4 a higher one a code point past
    // U+10FFFF. Leads C0 and C1 could only begin overlong forms and fall through to 0.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is tested first, so that a sequence cut off by the end of the text is refused
    // before its missing bytes are read.
    if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(at + k) < 0x80 || byte(at + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

bool IsUtf8(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::size_t at = 0; at < text.size();) {
        // Eight ASCII bytes at a time: most of a spreadsheet's text is nothing else.
        std::uint64_t eight = kHighBits;
        if (text.size() - at >= sizeof eight) {
            std::memcpy(&eight, text.data() + at, sizeof eight);
        }
        if ((eight & kHighBits) == 0) {
            at += sizeof eight;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The result views either `bytes` or `converted`, so both must outlive it; `converted` is touched
// only when a conversion is needed. The choice is made for the whole text: a single malformed
// sequence makes all of it be read as Windows-1252.
std::string_view DecodeToUtf8(std::string_view bytes, std::string& converted) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    if (IsUtf8(bytes)) {
        return bytes;
    }
    converted.clear();
    converted.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte >= 0x80 && byte < 0xA0) {
            AppendUtf8(converted, kWindows1252High[byte - 0x80]);
        } else {
            // Outside 0x80 to 0x9F a Windows-1252 byte equals its code point: 0xE0 becomes U+00E0,
            // written as C3 A0.
            AppendUtf8(converted, byte);
        }
    }
    return converted;
}

// To be asked before DecodeToUtf8: ASCII text in UTF-16 without a mark is also well-formed UTF-8,
// zero bytes included, and would pass through there unchanged.
std::optional<ByteOrder> Utf16ByteOrder(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) {
        return ByteOrder::kLittleEndian;
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return ByteOrder::kBigEndian;
    }
    // Without a mark: single-byte text never holds a zero byte, UTF-16 has one beside each
    // ASCII character, after it or before it.
    constexpr std::size_t kBytesLooked = 1024;
    const std::string_view start = bytes.substr(0, kBytesLooked);
    std::size_t zeroAfter = 0;
    std::size_t zeroBefore = 0;
    for (std::size_t k = 0; k + 1 < start.size(); k += 2) {
        zeroAfter += start[k] != '\0' && start[k + 1] == '\0';
        zeroBefore += start[k] == '\0' && start[k + 1] != '\0';
    }
    const std::size_t pairs = start.size() / 2;
    // At least half of the pairs must show the pattern, which leaves room for characters beyond
    // the ASCII range. The bytes 61 00 3B 00 make 2 pairs with zeroAfter 2, and 4 >= 2 gives
    // little-endian. The test for more than 0 keeps text without a full pair from matching.
    if (zeroAfter > 0 && 2 * zeroAfter >= pairs) {
        return ByteOrder::kLittleEndian;
    }
    if (zeroBefore > 0 && 2 * zeroBefore >= pairs) {
        return ByteOrder::kBigEndian;
    }
    return std::nullopt;
}

// A semicolon outside quotes and comments decides at once. Otherwise tabs are weighed against
// commas, and a tie, or text with neither, gives the comma. Tabs beside a comma count as mere
// alignment: "a,<tab>b<tab>,c" has 2 commas and no inner tab, while "a<tab>b<tab>c" has 2 inner
// tabs and no comma.
char DetectSeparator(std::string_view text) {
    bool quoted = false;
    bool lineStart = true;
    bool comment = false;
    std::size_t commas = 0;
    // Tabs with text of the same line before and after them, neither of it a comma.
    std::size_t innerTabs = 0;
    char lastText = '\0'; // the line's last character other than a blank; 0 at its start
    bool tabAfterText = false;
    for (const char c : text) {
        if (!quoted && IsLineEnd(c)) {
            lineStart = true;
            comment = false;
            lastText = '\0';
            tabAfterText = false;
            continue;
        }
        if (lineStart && !IsBlank(c)) {
            comment = c == '#';
            lineStart = false;
        }
        if (comment) {
            // Quotes are followed inside a comment too, since a line end between them does not end
            // the comment.
            quoted = c == '"' ? !quoted : quoted;
            continue;
        }
        if (quoted) {
            // A doubled quote needs no case of its own: the first closes the quoted text and the
            // second opens it again. The closing quote counts as text, so a tab after a quoted
            // cell can be an inner one.
            if (c == '"') {
                quoted = false;
                lastText = c;
            }
            continue;
        }
        if (c == ';') {
            return ';';
        }
        if (c == '\t') {
            tabAfterText = tabAfterText || (lastText != '\0' && lastText != ',');
            continue;
        }
        if (c == ' ') {
            continue;
        }
        // A run of tabs counts once, when the next text after it shows that it stood inside the
        // line.
        innerTabs += tabAfterText && c != ',';
        tabAfterText = false;
        commas += c == ',';
        lastText = c;
        quoted = c == '"';
    }
    return innerTabs > commas ? '\t' : ',';
}

bool IsCommentRow(const CsvRow& row) {
    return !row.cells.empty() && row.cells[0].starts_with('#');
}

void SplitRows(std::string_view text, char separator, std::size_t maxCells, FaultList& faults,
               const std::function<void(const CsvRow&)>& onRow) {
    CsvRow row;
    std::string_view extra; // a cell beyond maxCells, read only to find where it ends
    // The text of each quoted cell, quotes undoubled and line ends as LF, the last one for the
    // cell beyond maxCells; never resized, so that the row's views of them hold.
    std::vector<std::string> quoted(maxCells + 1);
    std::size_t at = 0;
    int line = 1;
    // The bytes that end an unquoted cell, looked up in one step for each byte of the text.
    std::array<bool, 256> endsCell{};
    endsCell[static_cast<unsigned char>(separator)] = true;
    endsCell['\n'] = true;
    endsCell['\r'] = true;
    const auto passCell = [&] {
        while (at < text.size() && !endsCell[static_cast<unsigned char>(text[at])]) {
            ++at;
        }
    };
    // Steps over the line end at `at` (CR LF counts as one).
    const auto passLineEnd = [&] {
        at += LineEndLength(text, at);
        ++line;
    };
    while (at < text.size()) {
        row.line = line;
        std::size_t cells = 0; // the row's cells so far, kept or not
        bool extraRefused = false;
        bool rowEnds = false;
        while (!rowEnds) {
            const bool kept = cells < maxCells;
            if (kept && cells == row.cells.size()) {
                row.cells.emplace_back();
            }
            std::string_view& cell = kept ? row.cells[cells] : extra;
            std::string& quotedText = quoted[std::min(cells, maxCells)];
            ++cells;
            const int cellLine = line;
            while (at < text.size() && IsBlank(text[at])) {
                ++at;
            }
            if (at < text.size() && text[at] == '"') {
                quotedText.clear();
                const int openLine = line;
                const int openColumn = static_cast<int>(cells);
                bool closed = false;
                for (++at; at < text.size();) {
                    if (text[at] == '"') {
                        if (at + 1 < text.size() && text[at + 1] == '"') {
                            quotedText += '"';
                            at += 2;
                            continue;
                        }
                        ++at;
                        closed = true;
                        break;
                    }
                    if (IsLineEnd(text[at])) {
                        quotedText += '\n';
                        passLineEnd();
                    } else {
                        quotedText += text[at++];
                    }
                }
                if (!closed) {
                    faults.Add(openLine, openColumn,
                               "virgolette aperte e mai chiuse: il testo tra virgolette deve "
                               "finire con un'altra virgoletta");
                }
                // Whatever follows the closing quote up to the separator belongs to the cell.
                const std::size_t tail = at;
                passCell();
                quotedText += Trimmed(text.substr(tail, at - tail));
                cell = quotedText;
            } else {
                const std::size_t start = at;
                passCell();
                cell = Trimmed(text.substr(start, at - start));
            }
            if (!kept && !cell.empty() && !extraRefused && !IsCommentRow(row)) {
                faults.Add(cellLine, static_cast<int>(cells),
                           "cella oltre la colonna " + std::to_string(maxCells) +
                               ", che nessuna sezione ha: trovato \"" + Shown(cell) + "\"");
                extraRefused = true;
            }
            if (at < text.size() && text[at] == separator) {
                ++at;
            } else {
                rowEnds = true;
            }
        }
        if (at < text.size()) {
            passLineEnd();
        }
        row.end = at;
        row.cells.resize(std::min(cells, maxCells));
        onRow(row);
    }
}

} // namespace orv::model
