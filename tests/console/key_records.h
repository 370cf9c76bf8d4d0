// Console input records as a Windows console delivers them for keys pressed and released, to
// script the keyboard of an in-memory console.
#pragma once

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/console_port.h"

namespace orv::testing {

using Keys = std::vector<platform::InputRecord>;

inline platform::InputRecord KeyRecord(bool down, std::uint16_t virtualKey, std::uint16_t scan,
                                       char c, std::uint32_t state = 0) {
    return {platform::kKeyEvent, {down, virtualKey, scan, c, state}};
}

// One key pressed and released.
inline Keys Press(std::uint16_t virtualKey, std::uint16_t scan, char c, std::uint32_t state = 0) {
    return {KeyRecord(true, virtualKey, scan, c, state),
            KeyRecord(false, virtualKey, scan, c, state)};
}

inline Keys Join(std::initializer_list<Keys> parts) {
    Keys all;
    for (const Keys& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Characters typed on the main keyboard, capitals with Shift held down around them.
inline Keys Text(std::string_view text) {
    Keys keys;
    for (const char c : text) {
        const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
        const auto virtualKey =
            static_cast<std::uint16_t>(std::toupper(static_cast<unsigned char>(c)));
        if (upper)
            keys.push_back(KeyRecord(true, 0x10, 42, 0, platform::kShiftPressed));
        const Keys key = Press(virtualKey, 0x10, c, upper ? platform::kShiftPressed : 0);
        keys.insert(keys.end(), key.begin(), key.end());
        if (upper)
            keys.push_back(KeyRecord(false, 0x10, 42, 0));
    }
    return keys;
}

inline Keys Enter(std::uint32_t state = 0) {
    return Press(0x0D, 28, '\r', state);
}
inline Keys KeypadEnter() {
    return Press(0x0D, 28, '\r', platform::kEnhancedKey);
}
inline Keys CtrlEnter() {
    return Press(0x0D, 28, '\n', platform::kLeftCtrlPressed);
}
inline Keys Backspace() {
    return Press(0x08, 14, '\b');
}
inline Keys Esc() {
    return Press(0x1B, 1, 27);
}
inline Keys Tab(std::uint32_t state = 0) {
    return Press(0x09, 15, '\t', state);
}
// Ctrl with a letter gives the letter's control code.
inline Keys Ctrl(char letter) {
    return Press(static_cast<std::uint16_t>(letter), 0x20, static_cast<char>(letter - '@'),
                 platform::kLeftCtrlPressed);
}

// The grey keys of the cursor block: enhanced, with no character.
enum class Grey : std::uint16_t {
    kHome = 71,
    kUp = 72,
    kPageUp = 73,
    kLeft = 75,
    kRight = 77,
    kEnd = 79,
    kDown = 80,
    kPageDown = 81,
    kInsert = 82,
    kDelete = 83,
};
inline Keys Key(Grey key, std::uint32_t state = 0) {
    return Press(0x20, static_cast<std::uint16_t>(key), 0, state | platform::kEnhancedKey);
}
inline Keys FunctionKey(int n, std::uint32_t state = 0) {
    const auto scan = static_cast<std::uint16_t>(n <= 10 ? 58 + n : 76 + n);
    return Press(static_cast<std::uint16_t>(0x6F + n), scan, 0, state);
}
inline Keys KeypadSlash() {
    return Press(0x6F, 53, '/', platform::kEnhancedKey);
}

// Alt held while digits are typed on the numeric keypad, then released.
inline Keys AltComposition(std::string_view digits) {
    constexpr std::uint16_t kScanOfDigit[] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
    Keys keys{KeyRecord(true, 0x12, 56, 0, platform::kLeftAltPressed)};
    for (const char d : digits) {
        const Keys key = Press(static_cast<std::uint16_t>(0x60 + d - '0'), kScanOfDigit[d - '0'], 0,
                               platform::kLeftAltPressed);
        keys.insert(keys.end(), key.begin(), key.end());
    }
    keys.push_back(KeyRecord(false, 0x12, 56, 0));
    return keys;
}

// A mouse event: not a key at all.
inline Keys MouseMove() {
    return {platform::InputRecord{0x0002, {}}};
}

} // namespace orv::testing
