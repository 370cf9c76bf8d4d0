/*
 * Gathers the faults of one file and words them for the user. Add keeps messages up to a limit but
 * counts all of them, while errors that merely follow from others are kept as a count and a range
 * of rows. Order is restored only on reading, by Kept, so faults may be added in any order.
 */
#include "model/faults.h"

#include <algorithm>

namespace orv::model {

FaultList::FaultList(std::string file, std::size_t limit) : file_(std::move(file)), limit_(limit) {}

void FaultList::Add(int row, int column, std::string message) {
    ++total_;
    // Past the limit a fault is only counted, so those kept are the first added, not those of the
    // lowest rows.
    if (kept_.size() < limit_) {
        kept_.push_back({row, column, std::move(message)});
    }
}

void FaultList::AddConsequence(int row) {
    ++consequences_;
    // 0 means no row so far, hence the test before min, which would otherwise stay at 0. Rows 12,
    // 7 and 30 give the range 7-30.
    if (row > 0) {
        firstConsequenceRow_ =
            firstConsequenceRow_ == 0 ? row : std::min(firstConsequenceRow_, row);
        lastConsequenceRow_ = std::max(lastConsequenceRow_, row);
    }
}

std::vector<Fault> FaultList::Kept() const {
    std::vector<Fault> sorted = kept_;
    // The stable sort leaves faults of the same place in the order they were added; those with row
    // 0 come first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Fault& a, const Fault& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return sorted;
}

std::string FaultList::Format(const Fault& fault) const {
    std::string text = file_;
    if (fault.row > 0) {
        text += ", riga " + std::to_string(fault.row);
    }
    if (fault.column > 0) {
        text += ", colonna " + std::to_string(fault.column);
    }
    return text + ": " + fault.message;
}

std::string FaultList::ConsequenceLine() const {
    if (consequences_ == 0) {
        return "";
    }
    const std::string rows = firstConsequenceRow_ == 0 ? ""
                             : firstConsequenceRow_ == lastConsequenceRow_
                                 ? " (riga " + std::to_string(firstConsequenceRow_) + ")"
                                 : " (righe " + std::to_string(firstConsequenceRow_) + "-" +
                                       std::to_string(lastConsequenceRow_) + ")";
    if (consequences_ == 1) {
        return file_ + ": un altro errore" + rows +
               " segue dagli errori sopra e sparisce correggendo quelli";
    }
    return file_ + ": altri " + std::to_string(consequences_) + " errori" + rows +
           " seguono dagli errori sopra e spariscono correggendo quelli";
}

std::string Shown(std::string_view text) {
    constexpr std::size_t kLongest = 40;
    std::string shown;
    for (const char c : text.substr(0, kLongest)) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 32 && byte < 127 ? c : '?';
    }
    return text.size() > kLongest ? shown + "..." : shown;
}

} // namespace orv::model
