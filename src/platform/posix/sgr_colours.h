// Terminal colours (SGR parameters) of a console character attribute.
#pragma once

#include <cstdint>

namespace orv::platform::posix {

struct SgrColours {
    int foreground = 0;
    int background = 0;

    bool operator==(const SgrColours&) const = default;
};

// The attribute's foreground and background nibbles (bit 0 blue, 1 green, 2 red, 3 intensity)
// as SGR colour parameters. A black background shows as the terminal's own default background,
// because that is what the console's start-up attribute looks like on a terminal.
SgrColours SgrColoursFor(std::uint16_t attribute);

} // namespace orv::platform::posix
