// The length of a member and whether it is long enough to be one: a single rule for the
// preprocessor's checks and for the solver, giving the same bits on every system, so that a
// point load at the very end of a member is on it for both stages alike.
#pragma once

#include <vector>

#include "model/model.h"

namespace orv::model {

// sqrt(dx * dx + dy * dy): operations that IEEE 754 rounds correctly on every system, where
// std::hypot differs in the last bit from one C library to another. Components whose squares would
// overflow or fall below the normal range are first scaled by a power of two, which changes none of
// their bits.
double MemberLength(double dx, double dy);

// A member no longer than 1e-9 of the model's extent (its largest coordinate) is a slip of the
// pen, not a design: its nodes are taken as coincident.
class MemberLengthRule {
  public:
    explicit MemberLengthRule(const std::vector<Node>& nodes);

    bool Sound(double length) const { return length > shortest_; }

  private:
    double shortest_;
};

} // namespace orv::model
