// The columns of the text report: numbers, texts and ids right-aligned in cells of a fixed
// width, so that the tables of the report and of the model's echo line up alike.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "model/block_writer.h"
#include "solver/reports/number_format.h"
#include "solver/reports/recent_numbers.h"

namespace orv::solver {

inline constexpr int kColumn = 14;
// Digits of the largest value of each kind in a table; the others get as many decimals.
inline constexpr int kSignificant = 5;

// Right-aligned in a column; a text as wide as the column or wider gets one space before it.
void Cell(std::string& out, std::string_view text);
void Number(std::string& out, double value, const FixedFormat& format);
void Number(std::string& out, double value, const NoiseFloor& floor, const FixedFormat& format);
// A distance or a datum as the user gave it: six significant digits at most, in fixed notation
// for ordinary magnitudes (Plain).
void Distance(std::string& out, double value);
// The names of the columns, after the room of the ids.
void Heading(model::BlockWriter& out, std::initializer_list<const char*> names);
// Two spaces, then the number right-aligned in eight.
void Id(std::string& out, int id);

// The same cells gathered row by row, for tables of many thousands of rows.
class TextRow {
  public:
    explicit TextRow(model::BlockWriter& out) : row_(out) {}

    TextRow& Cell(std::string_view text);
    TextRow& Number(double value, const NoiseFloor& floor, const FixedFormat& format);
    TextRow& Distance(double value);
    TextRow& Id(int id);
    // The line's end; the next cell starts a new row.
    void End();
    // The same, the row kept with the next ones, for tables whose rows are all that is written
    // while the TextRow lasts.
    void EndKeeping();

  private:
    // Number's cells where the row is full or the value needs more than its fixed form.
    TextRow& WideNumber(double value, const FixedFormat& format);
    // Distance's cells where the row is full or the distance is not one of the recent ones.
    TextRow& NewDistance(double value);
    // Id's cells where the row is full or the id is negative or longer than eight digits.
    TextRow& AnyId(int id);

    model::RowBuffer row_;
    // The cells of recent distances: those of a table's rows repeat.
    RecentNumbers<kColumn> distances_;
};

} // namespace orv::solver
