#include "model/member_length.h"

#include <algorithm>
#include <cmath>

#include "model/usable_magnitude.h"

namespace orv::model {

double MemberLength(double dx, double dy) {
    dx = std::abs(dx);
    dy = std::abs(dy);
    const double larger = std::max(dx, dy);
    // Within these bounds neither square overflows, and a square that falls below the normal
    // range is too small beside the other to change their sum.
    constexpr double kLow = 0x1p-450;
    constexpr double kHigh = 0x1p+450;
    if (larger >= kLow && larger <= kHigh) {
        return std::sqrt(dx * dx + dy * dy);
    }
    const double scale = larger > kHigh ? 0x1p-600 : 0x1p+600;
    dx *= scale;
    dy *= scale;
    return std::sqrt(dx * dx + dy * dy) / scale;
}

MemberLengthVerdict JudgeMemberLength(const MemberEnds& ends, double length) {
    const double reach =
        std::max({std::abs(ends.xi), std::abs(ends.yi), std::abs(ends.xj), std::abs(ends.yj)});
    if (!(length > 1e-9 * reach)) {
        return MemberLengthVerdict::kCoincident;
    }
    return length < kSmallestMagnitude ? MemberLengthVerdict::kTooShort
                                       : MemberLengthVerdict::kSound;
}

} // namespace orv::model
