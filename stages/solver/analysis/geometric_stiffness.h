// The Timoshenko member under an axial force, exactly: its stiffness in local axes with the
// stability functions of the beam-column (shear deformation as Engesser's: the shear strain
// from the force across the member's original axis), and the geometric stiffness that is its
// rate of change with the axial force at zero force. Hinges are released as in the first-order
// member.
//
// The bending part comes from the natural flexibility of the simply supported member under its
// two end moments, with u^2 = P L^2 / (EI (1 - P / (G As))) for a compression P:
//   F = L / EI [[a, -b], [-b, a]] + 1 / (G As L) [[1, 1], [1, 1]],
//   a = (1 - u cot u) / u^2, b = (u / sin u - 1) / u^2 (1/3 and 1/6 at u = 0),
// and the axial force adds N / L across the chord (the string).
#pragma once

#include "solver/analysis/timoshenko_member.h"

namespace orv::solver {

// Stiffness in local axes under the axial force N (tension positive), hinges released. At N = 0
// it is the first-order member's.
Matrix6 StiffnessUnderAxialForce(const MemberProperties& properties, double N);

// d^T K d for the stiffness under N, without forming K.
double EnergyUnderAxialForce(const MemberProperties& properties, double N, const Vector6& d);

// The end moments from the end rotations against the chord, under N, hinges released.
Eigen::Matrix2d NaturalStiffness(const MemberProperties& properties, double N);

// d K / d N at N = 0: the geometric stiffness per unit of axial force.
Matrix6 GeometricStiffness(const MemberProperties& properties);

} // namespace orv::solver
