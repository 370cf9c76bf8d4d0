#include "platform/posix/sgr_colours.h"

namespace orv::platform::posix {

namespace {

constexpr int kDefaultBackground = 49;

// Console nibbles put blue in bit 0 and red in bit 2; terminal colour indexes the other way round.
int AnsiColourIndex(unsigned nibble) {
    const unsigned blue = nibble & 0x1;
    const unsigned green = nibble & 0x2;
    const unsigned red = (nibble >> 2) & 0x1;
    return static_cast<int>((blue << 2) | green | red);
}

int ColourParameter(unsigned nibble, int normalBase, int brightBase) {
    const bool intense = (nibble & 0x8) != 0;
    return (intense ? brightBase : normalBase) + AnsiColourIndex(nibble);
}

} // namespace

SgrColours SgrColoursFor(std::uint16_t attribute) {
    const unsigned foreground = attribute & 0x0F;
    const unsigned background = (attribute >> 4) & 0x0F;
    return SgrColours{
        .foreground = ColourParameter(foreground, 30, 90),
        .background = background == 0 ? kDefaultBackground : ColourParameter(background, 40, 100),
    };
}

} // namespace orv::platform::posix
