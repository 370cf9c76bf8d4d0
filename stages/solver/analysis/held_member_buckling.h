// A member alone with its ends held: both ends' displacements and the rotation of an end without
// a hinge fixed, a hinged end free to turn. Its critical compressions are those at which its
// stiffness under axial force (geometric_stiffness.h) has a pole, or, hinged at both ends, Euler's;
// in u^2 = P L^2 / (EI (1 - P / (G As))) they are the roots of
//   no hinge   tan(u / 2) = 0 (u = 2 pi, 4 pi, ...)  and  2 + 2 s u^2 = u cot(u / 2),
//   one hinge  1 + s u^2 = u cot u,
//   two hinges sin u = 0,
// with s = EI / (G As L^2). A member's count of them below a compression is its share of the
// Wittrick-Williams count of the frame's critical multipliers; the frame's own share is the
// number of negative pivots of its stiffness under the axial forces.
#pragma once

#include "solver/analysis/timoshenko_member.h"

namespace orv::solver {

// The least compression at which the member buckles between its held ends.
double HeldEndsCriticalCompression(const MemberProperties& properties);

// How many critical compressions of the member with its ends held lie below the compression -N
// (none in tension).
int HeldEndsModesBelow(const MemberProperties& properties, double N);

} // namespace orv::solver
