// Positions of items by the numbers the user gave them. Spreadsheets number items 1, 2, 3...
// with few gaps, so a plain table by number serves, with no allocation per item; numbers spread
// far apart fall back to a hash table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace orv::model {

class IdIndex {
  public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    IdIndex() = default;

    // An empty index laid out for the numbers `idOf` gives the `items`; nothing is added.
    template <typename Items, typename IdOf> IdIndex(const Items& items, IdOf idOf) {
        if (items.empty()) {
            return;
        }
        int lowest = idOf(*items.begin());
        int highest = lowest;
        for (const auto& item : items) {
            lowest = std::min(lowest, idOf(item));
            highest = std::max(highest, idOf(item));
        }
        Layout(lowest, highest, items.size());
    }

    // Adds `id` at `position` unless it is there already; returns the position it has.
    std::size_t Add(int id, std::size_t position);
    // The position of `id`, or kNone. Inline: the checks look up every reference of every item.
    std::size_t Find(int id) const {
        return InTable(id) ? table_[static_cast<std::size_t>(id - lowest_)] : FindSpread(id);
    }
    bool Contains(int id) const { return Find(id) != kNone; }

  private:
    void Layout(int lowest, int highest, std::size_t count);
    std::size_t FindSpread(int id) const;
    bool InTable(int id) const {
        return id >= lowest_ &&
               static_cast<std::int64_t>(id) - lowest_ < static_cast<std::int64_t>(table_.size());
    }

    int lowest_ = 0;
    std::vector<std::size_t> table_; // by id - lowest_
    std::unordered_map<int, std::size_t> spread_;
};

// The index of the first item of each number.
template <typename Items, typename IdOf> IdIndex IndexItems(const Items& items, IdOf idOf) {
    IdIndex index(items, idOf);
    std::size_t position = 0;
    for (const auto& item : items) {
        index.Add(idOf(item), position++);
    }
    return index;
}

} // namespace orv::model
