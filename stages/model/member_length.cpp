#include "model/member_length.h"

#include <algorithm>
#include <cmath>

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

MemberLengthRule::MemberLengthRule(const std::vector<Node>& nodes) {
    double extent = 0.0;
    for (const Node& n : nodes) {
        extent = std::max({extent, std::abs(n.x), std::abs(n.y)});
    }
    shortest_ = 1e-9 * (extent > 0.0 ? extent : 1.0);
}

} // namespace orv::model
