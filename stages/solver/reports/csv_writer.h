// Rows of cells for risultati.csv, in the model's separator and decimal mark.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "model/block_writer.h"
#include "model/model.h"
#include "solver/reports/number_format.h"

namespace orv::solver {

// Rows of cells in the model's separator and decimal mark. A row is gathered in a buffer of its
// own and goes to the file's text at its end: one append a row rather than one a cell.
class CsvWriter {
  public:
    CsvWriter(std::ostream& out, const model::SpreadsheetDialect& dialect)
        : out_(out), separator_(dialect.separator), mark_(dialect.decimalMark),
          quoteNumbers_(Special(mark_)) {}

    CsvWriter& Text(std::string_view text) {
        Separate();
        AppendField(text);
        return *this;
    }
    CsvWriter& Id(int id) {
        Separate();
        char* const at = Room(kIdRoom);
        used_ += static_cast<std::size_t>(std::to_chars(at, at + kIdRoom, id).ptr - at);
        return *this;
    }
    CsvWriter& Number(double value, const NoiseFloor& floor) {
        Separate();
        char* const at = Room(kNumberRoom);
        AppendNumber(at, PutScientific(at, floor.Clean(value), mark_));
        return *this;
    }
    CsvWriter& Distance(double value) {
        Separate();
        char* const at = Room(kNumberRoom);
        AppendNumber(at, PutShort(at, value, mark_));
        return *this;
    }
    void End() {
        Append("\r\n");
        Flush();
        first_ = true;
        out_.Done();
    }
    // A row of texts.
    void Row(std::initializer_list<std::string_view> cells) {
        for (std::string_view cell : cells) {
            Text(cell);
        }
        End();
    }

  private:
    static constexpr std::size_t kRowRoom = 256;
    static constexpr std::size_t kIdRoom = 12;

    // The row so far into the file's text.
    void Flush() {
        out_.text().append(row_, used_);
        used_ = 0;
    }
    // The end of the row with at least `size` characters free after it.
    char* Room(std::size_t size) {
        if (used_ + size > kRowRoom) {
            Flush();
        }
        return row_ + used_;
    }
    void Append(std::string_view text) {
        if (text.size() > kRowRoom) {
            Flush();
            out_.text().append(text);
            return;
        }
        std::memcpy(Room(text.size()), text.data(), text.size());
        used_ += text.size();
    }

    void Separate() {
        if (!first_) {
            *Room(1) = separator_;
            ++used_;
        }
        first_ = false;
    }

    bool Special(char c) const { return c == separator_ || c == '"' || c == '\r' || c == '\n'; }

    // A number written at the row's end, up to `end`. Its only character that can need quotes
    // is its decimal mark.
    void AppendNumber(char* at, char* end) {
        if (!quoteNumbers_) {
            used_ += static_cast<std::size_t>(end - at);
            return;
        }
        char text[kNumberRoom];
        const auto size = static_cast<std::size_t>(end - at);
        std::memcpy(text, at, size);
        AppendField(std::string_view(text, size));
    }

    // Quoted as spreadsheets quote: when the text holds the separator, a quote or a line end.
    void AppendField(std::string_view text) {
        if (std::none_of(text.begin(), text.end(), [this](char c) { return Special(c); })) {
            Append(text);
            return;
        }
        std::string quoted = "\"";
        for (char c : text) {
            quoted += c;
            if (c == '"') {
                quoted += '"';
            }
        }
        quoted += '"';
        Append(quoted);
    }

    model::BlockWriter out_;
    char separator_;
    char mark_;
    bool quoteNumbers_;
    bool first_ = true;
    char row_[kRowRoom];
    std::size_t used_ = 0;
};

} // namespace orv::solver
