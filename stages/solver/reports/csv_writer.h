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
#include "solver/reports/recent_numbers.h"

namespace orv::solver {

// Rows of cells in the model's separator and decimal mark.
class CsvWriter {
  public:
    CsvWriter(std::ostream& out, const model::SpreadsheetDialect& dialect)
        : out_(out), row_(out_), separator_(dialect.separator), mark_(dialect.decimalMark),
          quoteNumbers_(Special(mark_)) {}

    CsvWriter& Text(std::string_view text) {
        row_.Advance(StartCell(0));
        AppendField(text);
        return *this;
    }
    CsvWriter& Id(int id) {
        char* const at = StartCell(kIdRoom);
        row_.Advance(std::to_chars(at, at + kIdRoom, id).ptr);
        return *this;
    }
    // No call on the common path, so that it saves no registers.
    CsvWriter& Number(double value, const NoiseFloor& floor) {
        const double clean = floor.Clean(value);
        char* const room = row_.FreeRoom(kNumberRoom + 1);
        if (room != nullptr && !quoteNumbers_) {
            *room = separator_;
            char* const end = PutScientificIfSure(first_ ? room : room + 1, clean, mark_);
            if (end != nullptr) {
                first_ = false;
                row_.Advance(end);
                return *this;
            }
        }
        return AnyNumber(clean);
    }
    CsvWriter& Distance(double value) {
        char* const at = StartCell(kNumberRoom);
        char* end = distances_.Put(at, value);
        if (end == nullptr) {
            end = PutShort(at, value, mark_);
            distances_.Keep(value, at, end);
        }
        AppendNumber(at, end);
        return *this;
    }
    void End() {
        row_.Append("\r\n");
        row_.EndKeeping();
        first_ = true;
    }
    // A row of texts.
    void Row(std::initializer_list<std::string_view> cells) {
        for (std::string_view cell : cells) {
            Text(cell);
        }
        End();
    }

  private:
    static constexpr std::size_t kIdRoom = 12;

    // Room for a cell of `size` characters after its separator, which is written there (and
    // kept once the row advances past it) unless the cell is the row's first; returns where the
    // cell's text goes.
    char* StartCell(std::size_t size) {
        char* const at = row_.Room(size + 1);
        *at = separator_;
        const bool first = first_;
        first_ = false;
        return first ? at : at + 1;
    }

    // Number's cells where the row is full, the number needs quotes or std::to_chars. In a file
    // of its own, so that it is never inlined into Number's common path.
    CsvWriter& AnyNumber(double value);

    bool Special(char c) const { return c == separator_ || c == '"' || c == '\r' || c == '\n'; }

    // A number written at the cell's place `at`, up to `end`. Its only character that can need
    // quotes is its decimal mark.
    void AppendNumber(char* at, char* end) {
        if (!quoteNumbers_) {
            row_.Advance(end);
            return;
        }
        char text[kNumberRoom];
        const auto size = static_cast<std::size_t>(end - at);
        std::memcpy(text, at, size);
        row_.Advance(at);
        AppendField(std::string_view(text, size));
    }

    // Quoted as spreadsheets quote: when the text holds the separator, a quote or a line end.
    void AppendField(std::string_view text) {
        if (std::none_of(text.begin(), text.end(), [this](char c) { return Special(c); })) {
            row_.Append(text);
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
        row_.Append(quoted);
    }

    model::BlockWriter out_;
    model::RowBuffer row_;
    char separator_;
    char mark_;
    bool quoteNumbers_;
    bool first_ = true;
    // The texts of recent distances: those of a table's rows repeat.
    RecentNumbers<kNumberRoom> distances_;
};

} // namespace orv::solver
