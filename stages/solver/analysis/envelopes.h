// Envelopes of the results over every choice a family of the code's combinations allows: each
// permanent case at either of its factors, each variable case present or absent, each variable
// case leading in turn. For a linear result of value e_k in case k the largest value is
//   sum over permanent k of max(f0 e_k, f1 e_k)
//   + max over leading j of [ max over the leading pair of f e_j
//                             + sum over i != j of max over the accompanying pair of f e_i ]
// and the smallest likewise: one pass over the cases per result, never a solve per choice.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "solver/analysis/design_family.h"
#include "solver/analysis/frame_analysis.h"
#include "solver/analysis/member_diagram.h"

namespace orv::solver {

// The envelope of one result, values[k] being its value in the case of cases[k]. `alternating`,
// in a seismic family, is the magnitude of the seismic action's effect, taken with either sign
// on top of the combinations. Each extreme's value is the sum, in the order of the cases, of its
// choice's factors times the values, plus or minus |alternating|.
ResultEnvelope EnvelopeOf(const std::vector<CaseWeights>& cases, const double* values,
                          std::optional<double> alternating = std::nullopt);

// The magnitude of a seismic family's action along one member, for N, T and M; none in the other
// families. The modes carry no load along the members, so in each mode N and T are the same all
// along and M is linear: N's and T's magnitudes are constants, M's the square root of a
// quadratic in x.
class AlternatingActions {
  public:
    AlternatingActions(const Analysis& analysis, const DesignFamily& family, std::size_t member);

    bool present() const { return present_; }
    std::optional<double> At(int kind, double x) const;

  private:
    bool present_ = false;
    double length_ = 0.0;
    double axial_ = 0.0;
    double shear_ = 0.0;
    // M's magnitude squared at t = x / length: a + 2 b t + c t^2.
    double a_ = 0.0;
    double b_ = 0.0;
    double c_ = 0.0;
};

// A place along a member: at a point force, the side towards i or towards j.
struct Station {
    double x = 0.0;
    bool beyondPoints = true;
};

// N, T and M of a member's cases at places along it.
struct CaseActions {
    std::vector<Station> stations;
    std::size_t cases = 0;
    std::vector<double> values; // per station, per kind (N, T, M), per case

    // The values of every case at a station, for one kind.
    const double* At(std::size_t station, int kind) const;
};

// Places along a member that show its cases' diagrams: the ends, both sides of every point force,
// where each case has its extremes, and equal steps.
std::vector<Station> SampleStations(const Analysis& analysis, std::size_t member);

// The cases' actions at the given places.
CaseActions ActionsAt(const Analysis& analysis, std::size_t member, std::vector<Station> stations);

// The diagram of a member under one choice of a family: its cases' span loads and end forces,
// each times the choice's factor, added in the order of the cases.
MemberDiagram ChoiceDiagram(const Analysis& analysis, const DesignFamily& family,
                            std::size_t member, const Choice& choice);

// The envelopes of every family of the frame. Along a member they are exact: where no case's
// N, T or M changes sign, the code's choice for a result differs only in its leading case, so
// the choices with each leading case in each such stretch hold every governing choice, and each
// one's diagram gives its exact extremes; the most extreme of these is the envelope's. With the
// seismic action N and T add its constant magnitude; M, whose seismic magnitude is no
// polynomial, is the most extreme of the exact envelopes at SampleStations,
// refined by a golden-section search near it along the diagram of its choice.
std::vector<FamilyEnvelope> Envelopes(const Analysis& analysis);

} // namespace orv::solver
