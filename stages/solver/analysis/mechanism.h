// A frame that can move without straining: which nodes and components are free, found from the
// null vectors of the singular stiffness, and the user's message naming them.
#pragma once

#include <array>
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

// From a factorisation whose pivot at `weakPivot` (elimination order) vanished: the free motions,
// one at a time, each held afterwards by a spring at its largest component until the stiffness is
// regular or a bounded number of motions is found. Returns the error to report.
MechanismError DescribeMechanism(const Frame& frame, const Stiffness& stiffness,
                                 Factorization& factorization, int weakPivot);

} // namespace orv::solver
