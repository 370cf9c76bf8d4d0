// The decimal mark of a file's numbers, decided from the whole file rather than cell by cell.
// With ";" between cells both "1,5" and "1.5" read as 1.5, but a file that writes both marks is
// refused at the first number of the fewer kind: in a file of decimal commas, "1.200" is as
// likely 1200 written with a thousands separator. With "," between cells a decimal comma can
// only stand in quotes ("3,5", as one spreadsheet exports): such a file is refused once, not at
// every such number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/faults.h"

namespace orv::model {

class DecimalMarks {
  public:
    explicit DecimalMarks(char separator) : separator_(separator) {}

    // The number `text` (as ParseNumber reads it, or with a comma for the point), the mark it
    // was written with noted; empty when it is no number. `row` and `column` place it, `label`
    // starts a message about it.
    std::optional<double> Read(std::string_view text, int row, int column, std::string_view label);

    // Adds the fault of a file whose numbers mix the marks, or of a quoted decimal comma in a
    // file with "," between cells; returns the file's decimal mark.
    char Settle(FaultList& faults) const;

  private:
    // The numbers written with one mark: how many, and the first of them.
    struct Uses {
        std::size_t count = 0;
        int row = 0;
        int column = 0;
        std::string label;
        std::string text;
        double value = 0.0;

        void Note(std::string_view numberText, double numberValue, int atRow, int atColumn,
                  std::string_view columnLabel);
        bool Before(const Uses& other) const;
    };

    // The message about the first number of `fewer`, written with `mark` in a file of the other.
    static std::string MixedMarks(const Uses& fewer, char mark);

    char separator_;
    Uses points_;
    Uses commas_;
};

} // namespace orv::model
