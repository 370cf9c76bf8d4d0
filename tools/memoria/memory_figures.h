// The memory figures of this machine and of the processes started here, as the system gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::tools {

struct MemoryFigure {
    std::string label;
    // Bytes; none for a limit that is not set.
    std::optional<std::uint64_t> bytes;
};

// In the order they are reported: physical memory, swap or page file, the process's limits.
std::vector<MemoryFigure> MemoryFigures();

} // namespace orv::tools
