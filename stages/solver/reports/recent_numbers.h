// The texts of the last few numbers written in a column whose values repeat, such as the
// distances of the extremes along the members (0, the members' lengths, their halves): a number
// seen again costs a copy rather than its digits. Kept by the number's bits, so that a copy is
// the very text the number prints as.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orv::solver {

// Texts of up to kLongest characters.
template <std::size_t kLongest> class RecentNumbers {
  public:
    // The text kept for `value` written at `at`, which has room for kLongest characters; its
    // end, or null where none is kept.
    char* Put(char* at, double value) const {
        const Entry& entry = entries_[Slot(value)];
        if (entry.size == 0 || entry.bits != std::bit_cast<std::uint64_t>(value)) {
            return nullptr;
        }
        std::memcpy(at, entry.text, kLongest);
        return at + entry.size;
    }
    // Keeps `value`'s text, from `text` to `end`, unless it is longer than kLongest.
    void Keep(double value, const char* text, const char* end) {
        const auto size = static_cast<std::size_t>(end - text);
        if (size > kLongest) {
            return;
        }
        Entry& entry = entries_[Slot(value)];
        entry.bits = std::bit_cast<std::uint64_t>(value);
        entry.size = size;
        std::memcpy(entry.text, text, size);
    }

  private:
    static constexpr int kSlotBits = 4;
    // The top bits of the product with 2^64 over the golden ratio mix all of the value's bits.
    static std::size_t Slot(double value) {
        return static_cast<std::size_t>(std::bit_cast<std::uint64_t>(value) * 0x9E3779B97F4A7C15u >>
                                        (64 - kSlotBits));
    }

    struct Entry {
        std::uint64_t bits = 0;
        std::size_t size = 0; // none kept while 0
        char text[kLongest] = {};
    };
    std::array<Entry, std::size_t{1} << kSlotBits> entries_{};
};

} // namespace orv::solver
