// The outcome of a stability check of one load state: its critical load multiplier, the buckled
// shape and, where asked, how its P-Delta analysis went.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace orv::solver {

struct StabilityCheck {
    std::string name;      // the case or combination
    std::size_t state = 0; // its place among the analysis's states
    // Whether some member is in compression; without it there is no alpha.
    bool compressed = false;
    double alpha = std::numeric_limits<double>::infinity();
    // Global displacements of each node, the largest translation 1.
    std::vector<std::array<double, 3>> shape;
    // A member that buckles alone between its ends, which do not move (its place among the
    // frame's members), or -1.
    int member = -1;
    // P-Delta: whether asked; when made, its state and the largest sway displacement (of the
    // first-order node that sways most) over the first-order one; else why not.
    bool secondOrder = false;
    std::size_t secondOrderState = 0;
    double swayAmplification = 0.0;
    std::string secondOrderProblem;
};

} // namespace orv::solver
