// The text layer of a spreadsheet's CSV export: the character set, the separator, and rows of
// cells with the line and column each came from.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/faults.h"

namespace orv::model {

// The file's bytes as UTF-8: a UTF-8 byte-order mark is dropped; text that is not valid UTF-8
// is taken as Windows-1252 (what spreadsheets on Italian Windows write) and converted into
// `converted`. UTF-8 bytes are not copied: the result then views `bytes`.
std::string_view DecodeToUtf8(std::string_view bytes, std::string& converted);

// ";" when any line that is not a comment holds a ";" outside quotes, else ",".
char DetectSeparator(std::string_view text);

// `text` without the blanks (spaces and tabs) before and after it, as cells are read.
std::string_view Trimmed(std::string_view text);

struct CsvRow {
    int line = 0;        // 1-based line of the file where the row starts
    std::size_t end = 0; // offset in the text just after the row
    // Cells in order; unquoted cells without their surrounding blanks, quoted ones as quoted.
    std::vector<std::string> cells;
};

// Splits `text` into rows at CR LF, LF or a lone CR (a quoted cell may hold line ends),
// cells at `separator`; a quote opens a quoted cell only at the start of the cell, and two
// quotes inside stand for one. Calls `onRow` for every row, blank ones included. A quote left
// open at the end of the text is a fault placed where it opened.
void SplitRows(std::string_view text, char separator, FaultList& faults,
               const std::function<void(const CsvRow&)>& onRow);

} // namespace orv::model
