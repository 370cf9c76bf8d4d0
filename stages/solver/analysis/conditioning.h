// How far the solution of the frame's equations can be trusted, from the condition estimate of
// the scaled stiffness (ScaledLdlt::ConditionEstimate): rounding loses about one significant
// digit of the 16 of a double per power of ten of the condition. Stiffnesses far apart meeting at
// a node (a beam made rigid with E = 1e19 on ordinary columns) are the usual cause.
#pragma once

#include <string>

namespace orv::solver {

// Fewer than six significant digits, those the reports print, are left above this.
inline constexpr double kConditionWarned = 1e10;
// Fewer than three are left above this: no results are written.
inline constexpr double kConditionRefused = 1e13;

// The warning for results solved with the given condition estimate: empty up to
// kConditionWarned, two lines otherwise.
std::string ConditionWarning(double condition);

// Throws ModelError, saying the model is ill-conditioned, above kConditionRefused (an infinite
// estimate included).
void RefuseIllConditioned(double condition);

} // namespace orv::solver
