#include "model/member_length.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace orv::model {
namespace {

struct LengthCase {
    double dx;
    double dy;
    double bits; // the length expected, bit for bit
};

// Members at 45 degrees, where std::hypot is a bit shorter (2.05 on Linux and Windows, 3.8 on
// Windows) or longer (0.86 on Windows) than the square root of the sum of squares; components
// whose squares overflow or vanish, which come out as the same lengths scaled.
TEST(MemberLength, SameBitsOnEverySystem) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const LengthCase cases[] = {
        {3.0, 4.0, 5.0},
        {-3.0, -4.0, 5.0},
        {0.0, 0.0, 0.0},
        {0.0, -2.5, 2.5},
        {2.05, 2.05, 0x1.7316f290f36e5p+1},  // 2.899137802864845
        {3.8, -3.8, 0x1.57efce15f459cp+2},   // 5.374011537017761
        {-0.86, 0.86, 0x1.375a6f1bf5744p+0}, // 1.2162236636408617
        {0x1.0666666666666p+701, 0x1.0666666666666p+701, 0x1.7316f290f36e5p+701},
        {0x1.0666666666666p-699, 0x1.0666666666666p-699, 0x1.7316f290f36e5p-699},
        {0x1.8p+1000, 0x1p+1001, 0x1.4p+1001},
        {0x3p-1074, 0x4p-1074, 0x5p-1074},
        {0x1p+600, 1.0, 0x1p+600},
        {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), kInfinity},
        {kInfinity, 1.0, kInfinity},
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(MemberLength(c.dx, c.dy)),
                  std::bit_cast<std::uint64_t>(c.bits))
            << std::hexfloat << c.dx << " " << c.dy << ": " << MemberLength(c.dx, c.dy)
            << ", expected " << c.bits;
    }
}

// Judged against the member's own ends: longer than 1e-9 of their largest coordinate, and not
// below the smallest usable magnitude.
TEST(JudgeMemberLength, AgainstTheMembersOwnEnds) {
    using enum MemberLengthVerdict;
    const struct {
        MemberEnds ends;
        MemberLengthVerdict verdict;
    } cases[] = {
        {{0.0, 0.0, 0.0, 3.0}, kSound},
        {{-3000.0, 20.0, -3000.0, 20.0}, kCoincident},
        {{-3000.0, 20.0, -3000.0, 20.0 + 2.9e-6}, kCoincident},
        {{-3000.0, 20.0, -3000.0, 20.0 + 3.1e-6}, kSound},
        {{0.0, 0.0, 0.0, 0.0}, kCoincident},
        {{0.0, 0.0, 0.0, 1e-29}, kSound},
        {{0.0, 0.0, 0.0, 1e-200}, kTooShort},
        {{1e-200, 0.0, 0.0, 1e-200}, kTooShort},
        {{1e29, 0.0, 1e29, 1e19}, kCoincident},
    };
    for (const auto& c : cases) {
        const MemberEnds& e = c.ends;
        EXPECT_EQ(JudgeMemberLength(e, MemberLength(e.xj - e.xi, e.yj - e.yi)), c.verdict)
            << e.xi << " " << e.yi << " " << e.xj << " " << e.yj;
    }
    EXPECT_EQ(JudgeMemberLength({0.0, 0.0, 0.0, 1.0}, std::nan("")), kCoincident);
}

} // namespace
} // namespace orv::model
