// A kept text is handed back only for the very number it was kept for, however many numbers
// share its slot, and however alike they look.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "solver/reports/number_format.h"
#include "solver/reports/recent_numbers.h"

namespace orv::solver {
namespace {

TEST(RecentNumbers, GiveBackOnlyTheTextOfTheSameNumber) {
    std::mt19937_64 random(5);
    std::vector<double> values = {0.0, -0.0, 3.2, std::nextafter(3.2, 4.0), 5.0, 2.5, 1e-300};
    std::uniform_int_distribution<int> tenths(0, 200);
    for (int k = 0; k < 20000; ++k) {
        values.push_back(tenths(random) / 10.0);
    }
    RecentNumbers<kNumberRoom> recent;
    int found = 0;
    for (const double value : values) {
        char text[kNumberRoom];
        const std::string expected = Short(value);
        if (char* const end = recent.Put(text, value)) {
            ++found;
            ASSERT_EQ(std::string(text, end), expected) << value;
        } else {
            recent.Keep(value, expected.data(), expected.data() + expected.size());
        }
    }
    // Two hundred values over sixteen slots: some are found again, most displace one another.
    EXPECT_GT(found, 0);
    EXPECT_LT(found, static_cast<int>(values.size()) / 2);
}

TEST(RecentNumbers, KeepNoTextLongerThanTheirRoom) {
    RecentNumbers<4> recent;
    const std::string text = "12345";
    recent.Keep(12345.0, text.data(), text.data() + text.size());
    char room[4];
    EXPECT_EQ(recent.Put(room, 12345.0), nullptr);
}

} // namespace
} // namespace orv::solver
