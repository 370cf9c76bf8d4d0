// The prismatic Timoshenko plane-frame member, exact: its stiffness in local axes, the forces its
// clamped ends take from loads along the span, and the release of the end moment at a hinge by
// static condensation.
//
// Local axes: x from node i to node j, y turned 90 degrees counter-clockwise from x. End
// displacements d = (u_i, v_i, rz_i, u_j, v_j, rz_j); end forces f = (X_i, Y_i, M_i, X_j, Y_j, M_j)
// are the forces the nodes exert on the member, f = K d + f0, where f0 holds the forces of the
// clamped ends under the span loads.
#pragma once

#include <Eigen/Dense>

#include "solver/analysis/span_load.h"

namespace orv::solver {

using Vector6 = Eigen::Matrix<double, 6, 1>;
using Matrix6 = Eigen::Matrix<double, 6, 6>;

// Local components of a member end: index of the end rotation in d and f.
inline constexpr int kRotationI = 2;
inline constexpr int kRotationJ = 5;

struct MemberProperties {
    double length = 0.0;
    double EA = 0.0;
    double EI = 0.0;
    // 1 / (G As); 0 when the member does not deform in shear.
    double shearCompliance = 0.0;
    bool hingeI = false;
    bool hingeJ = false;
};

// A member's behaviour in its local axes, with its hinges already condensed out: the rows and
// columns of a released rotation are zero.
class TimoshenkoMember {
  public:
    explicit TimoshenkoMember(const MemberProperties& properties);

    const MemberProperties& properties() const { return properties_; }
    // Stiffness with the hinges released.
    const Matrix6& stiffness() const { return condensed_; }
    // Stiffness with both ends clamped: ClampedStiffness(properties()), made once.
    const Matrix6& clampedStiffness() const { return full_; }

    // Forces of the clamped ends (hinged ends free to rotate) under a span load.
    Vector6 FixedEndForces(const SpanLoad& load) const;

    // End forces for end displacements d (the nodes' displacements in local axes; the entries
    // of released rotations are ignored).
    Vector6 EndForces(const Vector6& d, const SpanLoad& load) const;

    // The end displacements of the member itself: d with the rotations of released ends
    // replaced by the rotation the member's end takes beside its hinge.
    Vector6 MemberEndDisplacements(const Vector6& d, const SpanLoad& load) const;

  private:
    // f0 of both ends clamped, before any release.
    Vector6 ClampedEndForces(const SpanLoad& load) const;

    MemberProperties properties_;
    Matrix6 full_;
    Matrix6 condensed_;
};

// Stiffness of the member with both ends clamped (no release).
Matrix6 ClampedStiffness(const MemberProperties& properties);

// Local components of a vector given in global components, for a member whose local x axis has
// direction cosines (c, s): v_local = R v_global at each end.
Vector6 ToLocal(const Vector6& global, double c, double s);
Vector6 ToGlobal(const Vector6& local, double c, double s);
// R^T K R.
Matrix6 StiffnessToGlobal(const Matrix6& local, double c, double s);

} // namespace orv::solver
