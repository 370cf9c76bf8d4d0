// The length of a member and whether it is long enough to be one: a single rule for the
// preprocessor's checks and for the solver, giving the same bits on every system, so that a
// point load at the very end of a member is on it for both stages alike.
#pragma once

namespace orv::model {

// sqrt(dx * dx + dy * dy): operations that IEEE 754 rounds correctly on every system, where
// std::hypot differs in the last bit from one C library to another. Components whose squares would
// overflow or fall below the normal range are first scaled by a power of two, which changes none of
// their bits.
double MemberLength(double dx, double dy);

// The coordinates of a member's two ends.
struct MemberEnds {
    double xi, yi, xj, yj;
};

enum class MemberLengthVerdict {
    kSound,
    // No longer than 1e-9 of the largest coordinate of its own ends: a slip of the pen, not a
    // design; its nodes are taken as coincident.
    kCoincident,
    // Shorter than the smallest usable magnitude: its stiffnesses would overflow.
    kTooShort,
};

// Judged against the member's own ends, not the model's extent: a node far away says nothing
// about two nodes 3 apart.
MemberLengthVerdict JudgeMemberLength(const MemberEnds& ends, double length);

} // namespace orv::model
