// What the reports print for each load case and combination, worked out once: member end actions
// and extremes along the span, and the noise floors that turn rounding noise of a zero into 0.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "solver/analysis/frame_analysis.h"
#include "solver/analysis/member_diagram.h"
#include "solver/reports/number_format.h"

namespace orv::solver {

struct MemberRow {
    Actions atI;
    Actions atJ;
    std::array<ActionRange, 3> ranges;
};

struct StateTable {
    std::size_t state = 0;
    std::vector<MemberRow> members;
    NoiseFloor translation;
    NoiseFloor rotation;
    NoiseFloor force;
    NoiseFloor moment;
    // The largest displacement (length of the node's translation) and its node.
    double largestDisplacement = 0.0;
    std::size_t largestNode = 0;
};

std::vector<StateTable> Tabulate(const Analysis& analysis, const Progress& progress = {});

// Every number that goes into the reports is finite.
bool AllFinite(const Analysis& analysis, const std::vector<StateTable>& tables);

} // namespace orv::solver
