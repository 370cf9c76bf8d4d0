// A frame that can move without straining: which nodes and components are free, found from the
// null vectors of the singular stiffness and checked on the members, and the user's message
// naming them.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "solver/analysis/frame.h"
#include "solver/analysis/stiffness.h"

namespace orv::solver {

struct FreeNode {
    int id = 0;
    std::array<bool, 3> components{false, false, false};
};

class MechanismError : public ModelError {
  public:
    // `incomplete`: there may be further free motions beyond those listed.
    MechanismError(std::vector<FreeNode> freeNodes, bool incomplete);

    const std::vector<FreeNode>& freeNodes() const { return freeNodes_; }

  private:
    std::vector<FreeNode> freeNodes_;
};

// From a factorisation with a weak pivot (FirstWeakPivot): the free motions, one at a time, each
// held afterwards by a spring at its largest component until none is left or a bounded number is
// found. A weak pivot leaves a motion free; it counts only if it strains no member and no spring,
// since a pivot also vanishes in rounding when stiffnesses far apart meet (a rigid beam on
// ordinary columns). When no motion counts, returns nothing and leaves the factorisation as it
// was: the frame is ill-conditioned, not free to move.
std::optional<MechanismError> FindMechanism(const Frame& frame, const Stiffness& stiffness,
                                            Factorization& factorization);

} // namespace orv::solver
