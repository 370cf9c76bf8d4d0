// Faults found in a model, each placed at its row and column of the spreadsheet, kept up to a
// limit so that a wholly wrong file gives a readable list rather than thousands of lines. Faults
// that only follow from another (a reference to an item whose row was refused) are counted
// apart, so that the list shows the causes to correct.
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
    // A fault at `row` that goes away when the faults it follows from are corrected.
    void AddConsequence(int row);

    bool Empty() const { return total_ == 0 && consequences_ == 0; }
    // Every fault found, kept or not, but the consequences.
    std::size_t Total() const { return total_; }
    std::size_t Consequences() const { return consequences_; }
    // The faults kept, ordered by row and column.
    std::vector<Fault> Kept() const;
    // "telaio.csv, riga 12, colonna 3: <message>"; the row and the column only where known.
    std::string Format(const Fault& fault) const;
    // The one line that counts the consequences; empty when there are none.
    std::string ConsequenceLine() const;

  private:
    std::string file_;
    std::size_t limit_;
    std::size_t total_ = 0;
    std::vector<Fault> kept_;
    std::size_t consequences_ = 0;
    int firstConsequenceRow_ = 0;
    int lastConsequenceRow_ = 0;
};

// A piece of the user's text fit for a message: printable ASCII only (anything else shown as
// "?"), cut to a readable length.
std::string Shown(std::string_view text);

} // namespace orv::model
