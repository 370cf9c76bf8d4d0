// Keyboard decoding: the console's key records become the keys of a PC keyboard as the line
// input reads them, a character as itself and an extended key as the pair 0, code. Holding Alt
// while typing a number on the numeric keypad composes the character of that code.
#pragma once

#include <cstdint>

namespace orv::console {

// Forgets a pending key and any Alt composition in progress.
void ResetKeyDecoding();

// True when a decoded key is waiting; takes records from the console input until one is found
// or none is left.
bool KeyPressed();
// Waits for the next decoded key and returns it; an extended key is returned as 0, and its code
// by the next call.
char ReadKey();

// The key code of an extended key, by scan code and the held modifiers (Alt before Ctrl before
// Shift). Some keys give an ordinary character instead (Enter, with or without Shift or Ctrl).
struct RemappedKey {
    std::uint8_t code;
    bool ordinary;
    bool operator==(const RemappedKey&) const = default;
};
RemappedKey RemapScanCode(std::uint16_t scanCode, std::uint32_t controlKeyState);

} // namespace orv::console
