// The numbering of the unknowns: which displacement components of which nodes the solver
// solves for, and in what order. Nodes are visited in reverse Cuthill-McKee order over the
// members, so the stiffness matrix keeps a narrow band whatever numbers the user gave the nodes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/model.h"

namespace orv::model {

// Marks in place of an unknown number.
inline constexpr int kRestrained = -1;  // a support holds it (at its settlement, or at zero)
inline constexpr int kNoStiffness = -2; // nothing resists it: a node no member or spring
                                        // reaches, or a rotation every member end releases

enum Component { kUx = 0, kUy = 1, kRz = 2 };

struct UnknownNumbering {
    // For each node, in the order of Model::nodes: the unknown number (0-based) of ux, uy
    // and rz, or one of the marks above.
    std::vector<std::array<int, 3>> ofNode;
    int count = 0;

    friend bool operator==(const UnknownNumbering&, const UnknownNumbering&) = default;
};

// Numbers the unknowns of a model whose members all refer to existing nodes.
UnknownNumbering NumberUnknowns(const Model& model);

struct BandFigures {
    // Largest distance between two coupled unknowns.
    int halfBandwidth = 0;
    // Entries of the upper triangle inside each column's skyline, the diagonal included.
    std::int64_t profile = 0;
};

BandFigures MeasureBand(const Model& model, const UnknownNumbering& numbering);

} // namespace orv::model
