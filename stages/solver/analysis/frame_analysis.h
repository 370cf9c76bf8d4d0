// The linear analysis of a frame: the stiffness assembled once and factorised once, every load
// case solved as a right-hand side, combinations by superposition of the case results; then
// node displacements, support reactions, member end forces and the equilibrium check of each.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "solver/analysis/frame.h"
#include "solver/analysis/seismic_analysis.h"
#include "solver/analysis/stability_check.h"

namespace orv::solver {

// Forces and the moment about the origin of the global axes.
struct Resultant {
    double fx = 0.0;
    double fy = 0.0;
    double mz = 0.0;
};

struct EquilibriumCheck {
    Resultant loads;
    Resultant reactions;
    // The forces the error is measured against, moments counted over the frame's reach (the
    // largest coordinate or extent): applied forces and couples, reactions, the largest member
    // end action and the largest the settlements alone cause in the members they move. So a
    // state whose loads and reactions are all zero (a settlement of a statically determinate
    // support, two opposite couples) still has the scale of its own forces.
    double scale = 0.0;
    // Moments are divided by this to compare with forces.
    double reach = 1.0;
    // |loads + reactions| over the scale.
    double relativeError = 0.0;
};

// The results of one load case or one combination.
struct LoadState {
    std::string name;
    bool combination = false;
    // Global components per node; an undefined rotation holds 0.
    std::vector<std::array<double, 3>> displacements;
    // Forces and moments the supports (restraints and springs) exert on each node; 0 for
    // components with neither.
    std::vector<std::array<double, 3>> reactions;
    // Per member, local axes: the forces the nodes exert on it.
    std::vector<Vector6> endForces;
    EquilibriumCheck equilibrium;
    // |K u - f| / |f| of the solve; for a combination, of its superposed vectors.
    double residual = 0.0;
    // A second-order state carries the loads of this state (its place among the states).
    std::size_t loadsOf = 0;
};

struct Timing {
    std::string step;
    double seconds = 0.0;
};

// The working record of the solve.
struct SolveRecord {
    int unknowns = 0;
    long long stiffnessNonZeros = 0; // upper triangle with the diagonal
    long long factorNonZeros = 0;    // strictly below the diagonal of L
    std::string ordering;
    // Of the stiffness scaled by its diagonal (conditioning.h).
    double conditionEstimate = 1.0;
    std::vector<Timing> timings;
};

struct Analysis {
    Frame frame;
    // The cases, then the combinations, then the P-Delta analyses asked for.
    std::vector<LoadState> states;
    SolveRecord record;
    // Modes and spectra; empty when the model gives no masses.
    SeismicResults seismic;
    // Of each family of the code's design combinations (envelopes.h); empty without them.
    std::vector<FamilyEnvelope> envelopes;
    std::vector<StabilityCheck> stability;

    // The case or combination whose loads a state carries: itself, or for a P-Delta state the
    // state it was made from.
    std::size_t LoadsOf(std::size_t state) const;
    // The span load of a member in a state (a combination's is the sum of its cases').
    SpanLoad LoadOn(std::size_t state, std::size_t member) const;
    // The member's end displacements in local axes, from its nodes'.
    Vector6 LocalDisplacements(std::size_t state, std::size_t member) const;
};

// Called with the name of each step as it starts and with the percentage done of long steps.
struct Progress {
    std::function<void(const std::string& step)> step = [](const std::string&) {};
    std::function<void(int percent)> percent = [](int) {};
};

// Throws ModelError for a model it cannot analyse, ill-conditioned models beyond solving among
// them, and MechanismError for a frame that is free to move.
Analysis Analyse(Frame frame, const Progress& progress = {});

// The measures of the equilibrium check, for analyses that make states of their own: the length
// moments are divided by, a force-like size of a member's end actions, and the error.
double Reach(const Frame& frame);
double LargestEndAction(const Vector6& f, double reach);
double RelativeError(const EquilibriumCheck& e);

} // namespace orv::solver
