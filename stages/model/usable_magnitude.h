// The magnitudes the solver can work with: every modulus, area, inertia, coordinate and member
// length lies within them, so that the member's stiffnesses (E I / L^3, G As L^2 and the like)
// are ordinary doubles, never overflowing to infinity or vanishing to zero. Any consistent set
// of units (N and mm, kN and m, daN and cm) keeps a real frame well inside.
#pragma once

#include <cmath>

namespace orv::model {

inline constexpr double kSmallestMagnitude = 1e-30;
inline constexpr double kLargestMagnitude = 1e30;

inline bool UsableMagnitude(double value) {
    return std::abs(value) >= kSmallestMagnitude && std::abs(value) <= kLargestMagnitude;
}

} // namespace orv::model
