// The text layer of a spreadsheet's CSV export: the character set, the separator, and rows of
// cells with the line and column each came from.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/faults.h"

namespace orv::model {

// The file's bytes as UTF-8: a UTF-8 byte-order mark is dropped; text that is not valid UTF-8
// is taken as Windows-1252 (what spreadsheets on Italian Windows write) and converted into
// `converted`. UTF-8 bytes are not copied: the result then views `bytes`.
std::string_view DecodeToUtf8(std::string_view bytes, std::string& converted);

enum class ByteOrder { kLittleEndian, kBigEndian };

// The byte order of a file written in UTF-16, told by its byte-order mark or else by the zero
// byte that every ASCII character has beside it; empty for a file of single-byte text.
std::optional<ByteOrder> Utf16ByteOrder(std::string_view bytes);

// ";" when any line that is not a comment holds a ";" outside quotes. Otherwise "\t" when tabs
// stand between the texts of lines more often than commas do: a tab-separated file, which has
// no ";" or "," to split at. Else ",".
char DetectSeparator(std::string_view text);

// The length of the line end at `at`: 2 for CR LF, 1 for a lone CR or LF.
inline std::size_t LineEndLength(std::string_view text, std::size_t at) {
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// `text` without the blanks (spaces and tabs) before and after it, as cells are read.
std::string_view Trimmed(std::string_view text);

struct CsvRow {
    int line = 0;        // 1-based line of the file where the row starts
    std::size_t end = 0; // offset in the text just after the row
    // Cells in order; unquoted cells without their surrounding blanks, quoted ones as quoted.
    // They view the text, or for a quoted cell text of SplitRows': valid during the call.
    std::vector<std::string_view> cells;
};

// A row whose first cell begins with "#": a comment, whatever its other cells hold.
bool IsCommentRow(const CsvRow& row);

// Splits `text` into rows at CR LF, LF or a lone CR (a quoted cell may hold line ends),
// cells at `separator`; a quote opens a quoted cell only at the start of the cell, and two
// quotes inside stand for one. Calls `onRow` for every row, blank ones included. A quote left
// open at the end of the text is a fault placed where it opened. A row keeps at most
// `maxCells` cells, so that a line of separators costs no memory: a filled cell beyond them is
// a fault (the row's other extra cells are dropped with it), empty ones and those of a comment
// are dropped in silence, as spreadsheets pad rows to the widest one.
void SplitRows(std::string_view text, char separator, std::size_t maxCells, FaultList& faults,
               const std::function<void(const CsvRow&)>& onRow);

} // namespace orv::model
