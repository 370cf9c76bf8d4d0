// Whole numbers in the intermediate files must be exactly what std::to_chars writes.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/whole_number_text.h"

namespace orv::model {
namespace {

// The two-pointer constructor needs no terminator, which to_chars does not write. The longest long
// long takes 20 characters, sign included, so 32 always suffice and the error code can go
// unchecked.
std::string Reference(long long value) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The buffer has exactly kWholeNumberRoom characters, so the longest value tested must fit in it.
std::string Written(long long value) {
    char buffer[kWholeNumberRoom];
    return std::string(buffer, PutWholeNumber(buffer, value));
}

TEST(WholeNumberText, WritesWhatToCharsWrites) {
    // Held as long long so that adding 1 gives 4294967296 rather than wrapping to 0.
    constexpr long long kLargest32 = std::numeric_limits<std::uint32_t>::max();
    std::vector<long long> values = {0,
                                     kLargest32,
                                     kLargest32 + 1,
                                     -kLargest32,
                                     -kLargest32 - 1,
                                     std::numeric_limits<long long>::max(),
                                     std::numeric_limits<long long>::min()};
    // Each count of digits at both its ends, of either sign.
    for (long long power = 1; power <= 1'000'000'000'000LL; power *= 10) {
        // At power 1000 this gives 999, 1000 and 1001, the step from three digits to four.
        for (const long long value : {power - 1, power, power + 1}) {
            values.push_back(value);
            values.push_back(-value);
        }
    }
    for (const long long value : values) {
        EXPECT_EQ(Written(value), Reference(value)) << value;
    }
}

} // namespace
} // namespace orv::model
