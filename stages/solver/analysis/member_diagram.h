// Internal actions and displacements along one member, from its end forces and its span load:
// the member is statically determinate once the forces at its ends are known, so N, T and M at
// any section follow from equilibrium of the part between the i end and the section, and the
// displacements from integrating the Timoshenko beam's strains along it, both exactly.
//
// Sign conventions, for the action the part beyond a section exerts on the part towards i:
// N > 0 in tension; T > 0 when it turns the element clockwise (so that dM/dx = T); M > 0 when it
// stretches the fibres on the side of negative local y (the bottom of a member drawn from left to
// right).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "solver/analysis/timoshenko_member.h"

namespace orv::solver {

struct Actions {
    double N = 0.0;
    double T = 0.0;
    double M = 0.0;
};

enum ActionKind { kAxial = 0, kShear = 1, kBending = 2 };

struct Extreme {
    double value = 0.0;
    // Distance from the i end.
    double x = 0.0;
};

struct ActionRange {
    Extreme max;
    Extreme min;
};

// Displacements of a section in local axes: along x, along y and the rotation of the section.
struct SectionDisplacement {
    double u = 0.0;
    double v = 0.0;
    double rz = 0.0;
};

class MemberDiagram {
  public:
    // endForces: the member's end forces in local axes (forces of the nodes on the member).
    MemberDiagram(const MemberProperties& properties, SpanLoad load, const Vector6& endForces);

    // Just inside the i end and just inside the j end.
    Actions AtI() const;
    Actions AtJ() const;
    // At distance x from i; at a point force, the side towards j when `beyondPoints`.
    Actions At(double x, bool beyondPoints = true) const;

    // Largest and smallest value of N, T and M along the member and where they fall.
    std::array<ActionRange, 3> Ranges() const;
    // The same, from AtI() and AtJ() already worked out by a caller that needs them as well.
    std::array<ActionRange, 3> Ranges(const Actions& atI, const Actions& atJ) const;

    // Places inside the stretches between load breaks where N, T or M changes sign, in no
    // particular order.
    std::vector<double> SignChanges() const;

    // Displacements at distance x from i, given the member's own end displacements (local axes,
    // the rotation beside a hinge rather than the node's).
    SectionDisplacement DisplacementAt(double x, const Vector6& memberEnds) const;

    // Distances from i where the load changes: 0, the point forces and couples, the length.
    std::span<const double> breaks() const {
        return {manyBreaks_.empty() ? fewBreaks_.data() : manyBreaks_.data(), breakCount_};
    }

  private:
    MemberProperties properties_;
    SpanLoad load_;
    Vector6 endForces_;
    // A member carries a couple of point loads at most as a rule: its breaks then need no heap.
    std::array<double, 4> fewBreaks_;
    std::vector<double> manyBreaks_;
    std::size_t breakCount_ = 0;
};

} // namespace orv::solver
