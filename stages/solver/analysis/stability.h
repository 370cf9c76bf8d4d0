// The stability checks the model asks for: the critical load multiplier of each named case or
// combination, or of each generated combination of a named family (buckling.h), and, where
// asked, its P-Delta analysis: the state solved with the stiffness of its members under their
// own axial forces, the axial forces taken again from the result until they settle. The P-Delta
// state joins the analysis's states as
// "<name> (II ordine)", carrying the loads of its first-order state.
#pragma once

#include <vector>

#include "model/model.h"
#include "solver/analysis/frame_analysis.h"

namespace orv::solver {

// The P-Delta iteration stops when no member's axial force changes by more than this fraction of
// the largest axial force, and gives up after so many rounds.
inline constexpr double kAxialForceTolerance = 1e-9;
inline constexpr int kSecondOrderRounds = 100;

// Throws ModelError for a name that is neither a case, a combination nor a generated family, or
// an eigenvalue search that fails.
void CheckStability(Analysis& analysis, const std::vector<model::StabilityRequest>& requests,
                    const Progress& progress = {});

} // namespace orv::solver
