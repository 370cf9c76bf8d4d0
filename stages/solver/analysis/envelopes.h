// Envelopes of the results over every choice a family of the code's combinations allows: each
// permanent case at either of its factors, each variable case present or absent, each variable
// case leading in turn. For a linear result of value e_k in case k the largest value is
//   sum over permanent k of max(f0 e_k, f1 e_k)
//   + max over leading j of [ max over the leading pair of f e_j
//                             + sum over i != j of max over the accompanying pair of f e_i ]
// and the smallest likewise: one pass over the cases per result, never a solve per choice.
#pragma once

#include <array>
#include <vector>

#include "solver/analysis/design_family.h"
#include "solver/analysis/frame_analysis.h"
#include "solver/analysis/member_diagram.h"

namespace orv::solver {

// The envelope of one result, values[k] being its value in the case of cases[k]. `alternating`
// is a term taken with either sign on top of the combinations, as the effect of a seismic
// action is (0 for the other families). Each extreme's value is the sum, in the order of the
// cases, of its choice's factors times the values, plus or minus |alternating|.
ResultEnvelope EnvelopeOf(const std::vector<CaseWeights>& cases, const double* values,
                          double alternating = 0.0);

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

// The cases' actions at the places along a member where the governing choices are sought: the
// ends, both sides of every point force, where each case has its extremes, and equal steps.
CaseActions SampleMember(const Analysis& analysis, std::size_t member);

// The cases' actions at the given places.
CaseActions ActionsAt(const Analysis& analysis, std::size_t member, std::vector<Station> stations);

// The diagram of a member under one choice of a family: its cases' span loads and end forces,
// each times the choice's factor, added in the order of the cases.
MemberDiagram ChoiceDiagram(const Analysis& analysis, const DesignFamily& family,
                            std::size_t member, const Choice& choice);

// The envelopes of every family of the frame. Along a member the choices that govern at the
// stations are gathered, and each one's diagram gives its exact extremes over the whole length:
// the envelope is the most extreme of these, with its choice and place.
std::vector<FamilyEnvelope> Envelopes(const Analysis& analysis);

} // namespace orv::solver
