#include "model/id_index.h"

namespace orv::model {
namespace {

// A table up to this many times longer than the list of items is still cheaper than hashing.
constexpr std::int64_t kTableSlack = 4;
constexpr std::int64_t kSmallTable = 1024;

} // namespace

// Ids 1 to 10 span 10, within 4 * 10 + 1024, and get the table; ids 1 and 5000 span 5000, above 4
// * 2 + 1024, and are hashed.
void IdIndex::Layout(int lowest, int highest, std::size_t count) {
    const std::int64_t span = static_cast<std::int64_t>(highest) - lowest + 1;
    if (span <= kTableSlack * static_cast<std::int64_t>(count) + kSmallTable) {
        lowest_ = lowest;
        table_.assign(static_cast<std::size_t>(span), kNone);
    } else {
        spread_.reserve(count);
    }
}

std::size_t IdIndex::Add(int id, std::size_t position) {
    if (InTable(id)) {
        std::size_t& slot = table_[static_cast<std::size_t>(id - lowest_)];
        if (slot == kNone) {
            slot = position;
        }
        return slot;
    }
    return spread_.emplace(id, position).first->second;
}

std::size_t IdIndex::FindSpread(int id) const {
    const auto found = spread_.find(id);
    return found == spread_.end() ? kNone : found->second;
}

} // namespace orv::model
