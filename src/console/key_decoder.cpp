/*
 * Turns console input records into single keys, one at a time. KeyPressed pulls records until one
 * yields a key and parks it in the shared state; ReadKey waits for that and hands it out, in two
 * calls if the key is extended. Key-down records pass through the scan-code table or keep their
 * character, while keypad digits typed under Alt are gathered until Alt is released. Records
 * behind the decoded key stay in the console's queue until the key has been taken.
 */
#include "console/key_decoder.h"

#include <array>

#include "console/screen.h"

namespace orv::console {

namespace {

// Long enough to cost nothing while idle; input ends the wait at once.
constexpr std::uint32_t kInputWaitMs = 50;

constexpr std::uint16_t kVkShift = 0x10;
constexpr std::uint16_t kVkControl = 0x11;
constexpr std::uint16_t kVkAlt = 0x12;
constexpr std::uint16_t kVkCapsLock = 0x14;
constexpr std::uint16_t kVkNumLock = 0x90;
constexpr std::uint16_t kVkScrollLock = 0x91;

constexpr std::uint32_t kAnyAlt = platform::kRightAltPressed | platform::kLeftAltPressed;
constexpr std::uint32_t kAnyCtrl = platform::kRightCtrlPressed | platform::kLeftCtrlPressed;

constexpr char kTab = 9;
constexpr std::uint8_t kBackTab = 15;

// The code given for a key whose record carries no scan code.
constexpr std::uint8_t kNoScanCode = 255;

// `pending` holds the key's code and `extended` says that a 0 must still be delivered before it.
// The other two fields carry an Alt number across several records. Zero in `pending` means no key,
// so a decoded key must have a nonzero code.
struct KeyState {
    std::uint8_t pending = 0; // 0: none
    bool extended = false;
    bool composing = false;
    std::uint8_t accumulator = 0;
};

KeyState keys;

bool IsLockOrModifier(std::uint16_t virtualKey) {
    switch (virtualKey) {
    case kVkShift:
    case kVkControl:
    case kVkAlt:
    case kVkCapsLock:
    case kVkNumLock:
    case kVkScrollLock:
        return true;
    default:
        return false;
    }
}

// The digit of a numeric-keypad key by its scan code; -1 for any other key.
int KeypadDigit(std::uint16_t scanCode) {
    switch (scanCode) {
    case 71:
        return 7;
    case 72:
        return 8;
    case 73:
        return 9;
    case 75:
        return 4;
    case 76:
        return 5;
    case 77:
        return 6;
    case 79:
        return 1;
    case 80:
        return 2;
    case 81:
        return 3;
    case 82:
        return 0;
    default:
        return -1;
    }
}

void TakeKeyDown(const platform::KeyEventRecord& key) {
    const auto character = static_cast<std::uint8_t>(key.asciiChar);
    // Enhanced keys and keys under left Alt are remapped even if they have a character. Keypad
    // Enter thus becomes an ordinary CR, and keypad slash becomes extended code 53. Right Alt is
    // not tested here, so a character typed with it is kept.
    if (character == 0 ||
        (key.controlKeyState & (platform::kEnhancedKey | platform::kLeftAltPressed)) != 0) {
        const RemappedKey remapped = RemapScanCode(key.virtualScanCode, key.controlKeyState);
        keys.extended = !remapped.ordinary;
        // Takes either the table's ordinary character or its extended code; `extended` tells
        // ReadKey which of the two it is.
        keys.pending = remapped.code;
    } else if (key.asciiChar == kTab && (key.controlKeyState & platform::kShiftPressed) != 0) {
        keys.extended = true;
        keys.pending = kBackTab;
    } else {
        keys.extended = false;
        keys.pending = character;
    }
}

// True when the key-down record was an Alt-composition digit, which is taken into the code.
bool TakeCompositionDigit(const platform::KeyEventRecord& key) {
    const int digit = KeypadDigit(key.virtualScanCode);
    if ((key.controlKeyState & kAnyAlt) == 0 || digit < 0)
        return false;
    // The total wraps at 256 after each digit: 6 then 5 gives 65, the letter A, while 3, 0, 0 runs
    // through 3 and 30 to 300 and ends as 44.
    keys.accumulator = static_cast<std::uint8_t>((keys.accumulator * 10 + digit) % 256);
    keys.composing = true;
    // Undoes the key that TakeKeyDown has just stored for the same record; otherwise each digit
    // would also arrive as a key of its own.
    keys.pending = 0;
    keys.extended = false;
    return true;
}

// True when releasing Alt ends a composition with a character to deliver.
bool TakeKeyUp(const platform::KeyEventRecord& key) {
    // A total of 0 is not delivered, since a pending 0 would read as no key.
    if (key.virtualKeyCode != kVkAlt || !keys.composing || keys.accumulator == 0)
        return false;
    keys.pending = keys.accumulator;
    keys.extended = false;
    keys.composing = false;
    keys.accumulator = 0;
    return true;
}

// One key's results for the four modifier states, with the scan code as the search key.
struct RemapRow {
    std::uint16_t scanCode;
    RemappedKey plain, shift, ctrl, alt;
};

constexpr RemappedKey Extended(std::uint8_t code) {
    return {code, false};
}
constexpr RemappedKey Ordinary(char c) {
    return {static_cast<std::uint8_t>(c), true};
}

// The PC keyboard's extended codes. Function keys F1 to F10 follow a pattern and are computed.
constexpr std::array<RemapRow, 15> kRemapRows = {{
    {28, Ordinary('\r'), Ordinary('\r'), Ordinary('\n'), Extended(166)}, // Enter
    {15, Extended(15), Extended(15), Extended(148), Extended(165)},      // Tab
    {53, Extended(53), Extended(53), Extended(149), Extended(164)},      // keypad slash
    {71, Extended(71), Extended(71), Extended(119), Extended(151)},      // Home
    {72, Extended(72), Extended(72), Extended(141), Extended(152)},      // Up
    {73, Extended(73), Extended(73), Extended(132), Extended(153)},      // Page Up
    {75, Extended(75), Extended(75), Extended(115), Extended(155)},      // Left
    {77, Extended(77), Extended(77), Extended(116), Extended(157)},      // Right
    {79, Extended(79), Extended(79), Extended(117), Extended(159)},      // End
    {80, Extended(80), Extended(80), Extended(145), Extended(160)},      // Down
    {81, Extended(81), Extended(81), Extended(118), Extended(161)},      // Page Down
    {82, Extended(82), Extended(82), Extended(146), Extended(162)},      // Insert
    {83, Extended(83), Extended(83), Extended(147), Extended(163)},      // Delete
    {87, Extended(133), Extended(135), Extended(137), Extended(139)},    // F11
    {88, Extended(134), Extended(136), Extended(138), Extended(140)},    // F12
}};

constexpr std::uint16_t kF1 = 59;
constexpr std::uint16_t kF10 = 68;

// The first modifier that matches decides, so Ctrl and Alt held together use the Alt column.
RemappedKey ByModifier(const RemapRow& row, std::uint32_t state) {
    if ((state & kAnyAlt) != 0)
        return row.alt;
    if ((state & kAnyCtrl) != 0)
        return row.ctrl;
    if ((state & platform::kShiftPressed) != 0)
        return row.shift;
    return row.plain;
}

} // namespace

void ResetKeyDecoding() {
    keys = KeyState{};
}

bool KeyPressed() {
    // A key not yet read is left alone; decoding another record now would overwrite it.
    if (keys.pending != 0)
        return true;
    platform::ConsolePort& port = BoundConsole();
    while (port.GetNumberOfInputEvents() > 0) {
        platform::InputRecord record;
        port.ReadInputRecord(record);
        // Records of other kinds are removed from the queue and dropped, so they cannot block the
        // keys behind them.
        if (record.eventType != platform::kKeyEvent)
            continue;
        const platform::KeyEventRecord& key = record.key;
        // Releases are handled before modifiers are filtered out, because the release of Alt is
        // what completes a composed character.
        if (!key.keyDown) {
            if (TakeKeyUp(key))
                return true;
            continue;
        }
        // Pressing a modifier or lock key alone gives no key. Without this test its zero character
        // would send it to the remapping and return it as an extended key.
        if (IsLockOrModifier(key.virtualKeyCode))
            continue;
        TakeKeyDown(key);
        // A composition digit leaves nothing pending, so the loop goes on to the next record.
        if (!TakeCompositionDigit(key))
            return true;
    }
    return false;
}

char ReadKey() {
    // The wait is repeated because input may arrive that yields no key, such as a modifier press.
    while (!KeyPressed())
        BoundConsole().WaitForInput(kInputWaitMs);
    // Only the flag is cleared here and the code stays pending, so the next call returns it
    // without waiting. Home is read as 0 and then 71.
    if (keys.extended) {
        keys.extended = false;
        return 0;
    }
    const auto key = static_cast<char>(keys.pending);
    keys.pending = 0;
    return key;
}

// Searches the table first, then applies the function-key pattern, then falls back to the scan
// code itself. No path returns code 0: a scan code of 0, or one too large for a byte, becomes 255,
// so the key still counts as pending.
RemappedKey RemapScanCode(std::uint16_t scanCode, std::uint32_t controlKeyState) {
    for (const RemapRow& row : kRemapRows)
        if (row.scanCode == scanCode)
            return ByModifier(row, controlKeyState);
    if (scanCode >= kF1 && scanCode <= kF10) {
        const auto code = static_cast<std::uint8_t>(scanCode);
        // Each modifier shifts the whole range by a fixed amount. F1 gives 59 plain, 84 with
        // Shift, 94 with Ctrl and 104 with Alt; F10 gives 68, 93, 103 and 113.
        return ByModifier({scanCode, Extended(code), Extended(code + 25), Extended(code + 35),
                           Extended(code + 45)},
                          controlKeyState);
    }
    // Every other key keeps its scan code, which is none of the codes line input acts on.
    if (scanCode == 0 || scanCode > 0xFF)
        return Extended(kNoScanCode);
    return Extended(static_cast<std::uint8_t>(scanCode));
}

} // namespace orv::console
