// Numbers written for the intermediate files must be exactly what std::to_chars writes: the
// shortest form that reads back to the same double, fixed or scientific, whichever is shorter.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/number_text.h"

namespace orv::model {
namespace {

// to_chars writes no terminating zero, so the returned ptr is what ends the string. 64 bytes are
// ample: the longest shortest form has 24 characters, as in -1.7976931348623157e+308.
std::string Reference(double value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::vector<double> Samples() {
    // Picked around the switch of notation: 1200 stays fixed, 1e5 turns scientific because "1e+05"
    // is shorter than "100000", and 0.001 ties at five characters and stays fixed. 0.1 + 0.2 needs
    // 17 digits, and 5e-324 is the smallest subnormal.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -18.0,
                                  3.2,
                                  0.125,
                                  2.5,
                                  0.001,
                                  0.0001,
                                  1e-5,
                                  1200.0,
                                  1e5,
                                  2.1e8,
                                  8.1e7,
                                  31476e3,
                                  0.1,
                                  0.3,
                                  0.1 + 0.2,
                                  1e13,
                                  1e14,
                                  1e15,
                                  99999999999999.98,
                                  12345678901234.5,
                                  1e-15,
                                  1e-16,
                                  5e-324,
                                  1.7e308,
                                  0.0053,
                                  8.36e-5,
                                  123456.0,
                                  1234567.0};
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 random(5);
    // Any bit pattern: every exponent, subnormals, infinities and NaNs.
    for (int k = 0; k < 100000; ++k) {
        values.push_back(std::bit_cast<double>(random()));
    }
    // Short decimals of every length and place of the point, and their neighbours.
    std::uniform_int_distribution<int> length(1, 16);
    std::uniform_int_distribution<int> exponent(-18, 18);
    for (int k = 0; k < 200000; ++k) {
        const auto top = static_cast<std::int64_t>(std::pow(10.0, length(random)));
        const double m =
            static_cast<double>(std::uniform_int_distribution<std::int64_t>(-top, top)(random));
        const int e = exponent(random);
        // Dividing for negative exponents keeps the result to one rounding, since powers of ten up
        // to 1e18 are exact doubles and negative ones are not: 3 / 10 gives 0.3, but 3 * 0.1 gives
        // 0.30000000000000004.
        values.push_back(e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e));
        values.push_back(std::nextafter(values.back(), 0.0));
        values.push_back(std::nextafter(values.back(), 1e300));
    }
    return values;
}

TEST(NumberText, WritesWhatToCharsWritesForEveryKindOfValue) {
    for (double v : Samples()) {
        // Texts are compared, not values, so NaNs and the sign of zero count too. ASSERT stops at
        // the first mismatch among some 700,000 values, and the bits identify it exactly.
        ASSERT_EQ(FormatNumber(v), Reference(v)) << std::bit_cast<std::uint64_t>(v);
    }
}

// Each number the preprocessor writes reads back to the very same double, and a decimal as a
// user types it reads as std::from_chars reads it, whatever its digits and point.
TEST(NumberText, ReadsWhatFromCharsReads) {
    for (double v : Samples()) {
        if (!std::isfinite(v)) {
            continue;
        }
        const std::optional<double> read = ParseNumber(FormatNumber(v));
        ASSERT_TRUE(read.has_value()) << FormatNumber(v);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(v))
            << FormatNumber(v);
    }
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> length(1, 18);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int k = 0; k < 200000; ++k) {
        std::string text = k % 2 == 0 ? "" : "-";
        const int digits = length(random);
        const int point = std::uniform_int_distribution<int>(0, digits)(random);
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) {
                text += '.';
            }
            text += static_cast<char>('0' + digit(random));
        }
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const std::optional<double> read = ParseNumber(text);
        ASSERT_TRUE(read.has_value()) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(expected))
            << text;
    }
}

} // namespace
} // namespace orv::model
