// The reports' own number formatting must print exactly what std::to_chars prints (correctly
// rounded), on values of every size and on those that sit next to a rounding boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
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
