// The reports' own number formatting must print exactly what std::to_chars prints (correctly
// rounded), on values of every size and on those that sit next to a rounding boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "solver/reports/number_format.h"

namespace orv::solver {
namespace {

std::string Reference(double value, std::chars_format format, int precision, char mark = '.') {
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    std::string text(buffer, r.ptr);
    std::replace(text.begin(), text.end(), '.', mark);
    return text;
}

std::vector<double> Samples() {
    std::vector<double> values = {
        0.0,      1.0,       2.5, 0.125,    0.25,   0.05,      0.15,     1e-5,   1e-4,    99999.5,
        999999.5, 9999995.0, 1e6, 123456.5, 1.5e-5, 1e22,      1e23,     1e-17,  1e-300,  5e-324,
        1.7e308,  0.95,      9.5, -0.04,    -2.25,  -1234.575, 100000.0, 0.0001, 0.00001, 0.3};
    std::mt19937_64 random(9);
    // Any bit pattern: every exponent, subnormals, infinities and NaNs.
    for (int k = 0; k < 200000; ++k) {
        values.push_back(std::bit_cast<double>(random()));
    }
    // Short decimals, halves of the last printed digit among them.
    std::uniform_int_distribution<std::int64_t> mantissa(-99999999, 99999999);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int k = 0; k < 200000; ++k) {
        const double m = static_cast<double>(mantissa(random));
        const int e = exponent(random);
        values.push_back(e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e));
        values.push_back(std::nextafter(values.back(), 0.0));
    }
    return values;
}

TEST(NumberFormat, PrintsWhatToCharsPrintsCorrectlyRounded) {
    for (double v : Samples()) {
        const double noZeroSign = v == 0.0 ? 0.0 : v;
        ASSERT_EQ(Scientific(v), Reference(noZeroSign, std::chars_format::scientific, 5)) << v;
        ASSERT_EQ(Scientific(v, ','), Reference(noZeroSign, std::chars_format::scientific, 5, ','))
            << v;
        ASSERT_EQ(Short(v), Reference(noZeroSign, std::chars_format::general, 6)) << v;
        ASSERT_EQ(Short(v, ','), Reference(noZeroSign, std::chars_format::general, 6, ',')) << v;
        ASSERT_EQ(Fixed1(v), Reference(v, std::chars_format::fixed, 1)) << v;
    }
}

// Fixed notation: the digits std::to_chars gives with the format's decimals, for the values of a
// column (no larger than its largest), a rounded zero without its sign.
TEST(NumberFormat, FixedPrintsWhatToCharsPrintsWithTheColumnsDecimals) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> share(-1.0, 1.0);
    for (double v : Samples()) {
        const double largest = std::abs(v);
        if (!(largest >= 1e-4 && largest < FixedFormat::kLargestFixed)) {
            continue;
        }
        const FixedFormat format(largest, 5);
        for (const double value : {v, -v, v * share(random), std::nextafter(v, 0.0)}) {
            const std::string printed = format.Text(value, ',');
            std::string expected =
                Reference(value, std::chars_format::fixed,
                          static_cast<int>(printed.size() - printed.find(',') - 1), ',');
            if (printed.find(',') == std::string::npos) {
                expected = Reference(value, std::chars_format::fixed, 0, ',');
            }
            if (expected.find_first_not_of("-0,") == std::string::npos) {
                expected.erase(0, expected[0] == '-' ? 1 : 0);
            }
            ASSERT_EQ(printed, expected) << value << " in a column up to " << largest;
            // Written leftwards into a cell: the same text, and nothing before it touched.
            char cell[2 * kNumberRoom];
            std::fill(std::begin(cell), std::end(cell), '#');
            char* const start = format.PutBefore(std::end(cell), value, ',');
            if (start != nullptr) {
                ASSERT_EQ(std::string(start, std::end(cell)), printed) << value;
                ASSERT_TRUE(std::all_of(cell, start, [](char c) { return c == '#'; })) << value;
            }
        }
    }
}

// As many decimals as give the largest value of a column five significant digits; out of fixed
// notation's reach, scientific.
TEST(NumberFormat, FixedDecimalsFollowTheLargestValue) {
    struct Case {
        double largest, value;
        const char* text;
    };
    const Case cases[] = {
        {366.46, 6.82656, "6.83"},
        {366.46, -0.0001, "0.00"},
        {0.00046962, 2.16e-6, "0.00000216"},
        {99999.6, 12.3, "12"},
        {99999.4, 12.6, "13"},
        {0.0, 0.0, "0"},
        {2e9, 1.5, "1.50000e+00"},
        {2e9, -12.3, "-1.23000e+01"},
        {1e-12, 1e-13, "1.00000e-13"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedFormat(c.largest, 5).Text(c.value), c.text) << c.largest << " " << c.value;
    }
}

TEST(NumberFormat, AppendsToWhatIsThere) {
    std::string text = "x=";
    AppendScientific(text, -1.234567e-3);
    text += ' ';
    AppendShort(text, 2.5, ',');
    text += ' ';
    AppendFixed1(text, 12.25);
    EXPECT_EQ(text, "x=-1.23457e-03 2,5 12.2");
}

TEST(NumberFormat, NoiseOfAZeroPrintsAsZero) {
    NoiseFloor floor;
    floor.See(-250.0);
    floor.See(3.0);
    EXPECT_EQ(floor.Clean(2e-10), 0.0);
    EXPECT_EQ(floor.Clean(-1e-9), -1e-9);
    EXPECT_EQ(floor.Clean(-250.0), -250.0);
}

} // namespace
} // namespace orv::solver
