// The lumped mass of the frame: at each node a mass along X, the same along Y, and a rotational
// inertia. The weights of the mass cases (their nodal forces along Y, and their span loads, self
// weight included, brought to the member's ends as a simply supported member carries them), over
// g and times the case's factor, plus the masses the model places at nodes.
#pragma once

#include <array>
#include <vector>

#include "model/model.h"
#include "solver/analysis/frame.h"

namespace orv::solver {

// Per node position of `frame`: mass along X, along Y, rotational inertia. Empty when the model
// gives no masses. Throws ModelError for a node whose loads add up to a negative mass.
std::vector<std::array<double, 3>> LumpedMasses(const model::Model& model, const Frame& frame);

} // namespace orv::solver
