// The memory report as memoria prints it: a heading, then one row per figure with the labels in
// one column and the figures right-aligned in the next.
#pragma once

#include <string>
#include <vector>

#include "memory_figures.h"

namespace orv::tools {

std::string MemoryTable(const std::vector<MemoryFigure>& figures);

} // namespace orv::tools
