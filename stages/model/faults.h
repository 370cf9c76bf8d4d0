// Faults found in a model, each placed at its row and column of the spreadsheet, kept up to a
// limit so that a wholly wrong file gives a readable list rather than thousands of lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orv::model {

struct Fault {
    int row = 0;    // 1-based line of the file; 0 when the fault concerns the whole file
    int column = 0; // 1-based cell of the row; 0 when the fault concerns the whole row
    std::string message;
};

class FaultList {
  public:
    static constexpr std::size_t kDefaultLimit = 100;

    explicit FaultList(std::string file, std::size_t limit = kDefaultLimit);

    void Add(int row, int column, std::string message);

    bool Empty() const { return total_ == 0; }
    // Every fault found, kept or not.
    std::size_t Total() const { return total_; }
    // The faults kept, ordered by row and column.
    std::vector<Fault> Kept() const;
    // "telaio.csv, riga 12, colonna 3: <message>"; the row and the column only where known.
    std::string Format(const Fault& fault) const;

  private:
    std::string file_;
    std::size_t limit_;
    std::size_t total_ = 0;
    std::vector<Fault> kept_;
};

// A piece of the user's text fit for a message: printable ASCII only (anything else shown as
// "?"), cut to a readable length.
std::string Shown(std::string_view text);

} // namespace orv::model
