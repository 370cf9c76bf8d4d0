#include "platform/posix/terminal_key_decoder.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/posix/windows_1252.h"

namespace orv::platform::posix {

namespace {

constexpr char kEsc = '\x1b';
// More parameter and intermediate bytes than any key's sequence has: such a sequence is no key.
constexpr std::size_t kTooManyForAKey = 32;

struct Key {
    std::uint16_t virtualKey;
    std::uint16_t scan;
    char c;
    std::uint32_t state;
};

InputRecord Record(const Key& key) {
    return InputRecord{.eventType = kKeyEvent,
                       .key = KeyEventRecord{.keyDown = true,
                                             .virtualKeyCode = key.virtualKey,
                                             .virtualScanCode = key.scan,
                                             .asciiChar = key.c,
                                             .controlKeyState = key.state}};
}

// What the bytes at the start of the held input are.
struct Parsed {
    // kOverlong: the beginning of a sequence too long to be a key, dropped with the rest of it.
    enum class Kind { kKey, kNeedMore, kUnknown, kOverlong };
    Kind kind;
    std::size_t length = 0; // bytes taken by a key or dropped
    Key key{};
    SequencePart partReached{}; // where an overlong sequence's next byte falls
};

Parsed NeedMore() {
    return {Parsed::Kind::kNeedMore};
}
Parsed Unknown(std::size_t length) {
    return {Parsed::Kind::kUnknown, length};
}
Parsed Found(std::size_t length, Key key) {
    return {Parsed::Kind::kKey, length, key};
}
Parsed Overlong(std::size_t length, SequencePart partReached) {
    return {Parsed::Kind::kOverlong, length, {}, partReached};
}

// Printable ASCII by scan code on a US keyboard, without and with Shift.
struct KeyRow {
    std::uint16_t firstScan;
    std::string_view plain;
    std::string_view shifted;
};
constexpr std::array<KeyRow, 5> kKeyRows = {{
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {57, " ", " "},
}};

std::uint16_t VirtualKeyOf(char c) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<std::uint16_t>(c - 'a' + 'A');
    }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') {
        return static_cast<std::uint16_t>(c);
    }
    return 0; // punctuation: no virtual-key code of its own is needed
}

std::optional<Key> PrintableKey(char c) {
    for (const KeyRow& row : kKeyRows) {
        for (const bool shifted : {false, true}) {
            const std::string_view keys = shifted ? row.shifted : row.plain;
            if (const std::size_t at = keys.find(c); at != std::string_view::npos) {
                return Key{VirtualKeyOf(c), static_cast<std::uint16_t>(row.firstScan + at), c,
                           shifted && c != ' ' ? kShiftPressed : 0u};
            }
        }
    }
    return std::nullopt;
}

// Ctrl with a key gives the control codes 0..31; Enter, Tab, Backspace and Esc have their own.
Key ControlKey(unsigned char code) {
    switch (code) {
    case '\r':
        return {0x0D, 28, '\r', 0};
    case '\n':
        return {0x0D, 28, '\n', kLeftCtrlPressed}; // Ctrl+Enter
    case '\t':
        return {0x09, 15, '\t', 0};
    case '\b':
    case 0x7F:
        return {0x08, 14, '\b', 0};
    case 0:
        return {'2', 3, 0, kLeftCtrlPressed};
    default:
        break;
    }
    const char letter = static_cast<char>('@' + code); // A..Z, then [ \ ] ^ _
    const std::optional<Key> key = PrintableKey(letter);
    return {key->virtualKey, key->scan, static_cast<char>(code), kLeftCtrlPressed};
}

Parsed ParseUtf8(std::string_view bytes) {
    const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(bytes[0]));
    if (length <= 1) {
        return Unknown(1);
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) {
            return NeedMore();
        }
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
            return Unknown(i); // the byte that broke the character starts afresh
        }
    }
    const std::optional<Utf8Character> character = DecodeUtf8Character(bytes.substr(0, length));
    const std::optional<unsigned char> code =
        character ? Windows1252Code(character->codePoint) : std::nullopt;
    if (!code) {
        return Unknown(length); // malformed, or no character of the code page: dropped whole
    }
    return Found(length, Key{0, 0, static_cast<char>(*code), 0});
}

// One key that is not an escape sequence: a byte, or a UTF-8 character.
Parsed ParsePlain(std::string_view bytes) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first < 0x20 || first == 0x7F) {
        return Found(1, ControlKey(first));
    }
    if (first < 0x80) {
        return Found(1, *PrintableKey(static_cast<char>(first)));
    }
    return ParseUtf8(bytes);
}

// The modifier parameter of a sequence: 1 + Shift (1) + Alt (2) + Ctrl (4).
std::uint32_t ModifierState(int parameter) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    std::uint32_t state = 0;
    if ((bits & 1) != 0) {
        state |= kShiftPressed;
    }
    if ((bits & 2) != 0) {
        state |= kLeftAltPressed;
    }
    if ((bits & 4) != 0) {
        state |= kLeftCtrlPressed;
    }
    return state;
}

constexpr Key kUp{0x26, 72, 0, kEnhancedKey};
constexpr Key kDown{0x28, 80, 0, kEnhancedKey};
constexpr Key kRight{0x27, 77, 0, kEnhancedKey};
constexpr Key kLeft{0x25, 75, 0, kEnhancedKey};
constexpr Key kHome{0x24, 71, 0, kEnhancedKey};
constexpr Key kEnd{0x23, 79, 0, kEnhancedKey};
constexpr Key kInsert{0x2D, 82, 0, kEnhancedKey};
constexpr Key kDelete{0x2E, 83, 0, kEnhancedKey};
constexpr Key kPageUp{0x21, 73, 0, kEnhancedKey};
constexpr Key kPageDown{0x22, 81, 0, kEnhancedKey};
constexpr Key kClear{0x0C, 76, 0, 0}; // the keypad's 5 without Num Lock

Key FunctionKey(int n) {
    const int scan = n <= 10 ? 58 + n : 76 + n;
    return {static_cast<std::uint16_t>(0x6F + n), static_cast<std::uint16_t>(scan), 0, 0};
}

// Keys named by a final letter, in CSI and SS3 sequences alike.
std::optional<Key> LetterKey(char final) {
    switch (final) {
    case 'A':
        return kUp;
    case 'B':
        return kDown;
    case 'C':
        return kRight;
    case 'D':
        return kLeft;
    case 'E':
        return kClear;
    case 'H':
        return kHome;
    case 'F':
        return kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return FunctionKey(final - 'P' + 1);
    default:
        return std::nullopt;
    }
}

// Keys named by a number in ESC [ n ~ (the VT220 form).
std::optional<Key> NumberedKey(int number) {
    switch (number) {
    case 1:
    case 7:
        return kHome;
    case 2:
        return kInsert;
    case 3:
        return kDelete;
    case 4:
    case 8:
        return kEnd;
    case 5:
        return kPageUp;
    case 6:
        return kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return FunctionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return FunctionKey(number - 11);
    case 23:
    case 24:
        return FunctionKey(number - 12);
    default:
        return std::nullopt;
    }
}

// The numeric keypad in application mode (ESC O and a letter).
std::optional<Key> KeypadKey(char final) {
    constexpr std::string_view kDigitsFrom0 = "pqrstuvwxy";
    constexpr std::array<std::uint16_t, 10> kDigitScans = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
    if (const std::size_t digit = kDigitsFrom0.find(final); digit != std::string_view::npos) {
        return Key{static_cast<std::uint16_t>(0x60 + digit), kDigitScans[digit],
                   static_cast<char>('0' + digit), 0};
    }
    switch (final) {
    case 'M':
        return Key{0x0D, 28, '\r', kEnhancedKey};
    case 'j':
        return Key{0x6A, 55, '*', 0};
    case 'k':
        return Key{0x6B, 78, '+', 0};
    case 'm':
        return Key{0x6D, 74, '-', 0};
    case 'n':
        return Key{0x6E, 83, '.', 0};
    case 'o':
        return Key{0x6F, 53, '/', kEnhancedKey};
    default:
        return std::nullopt;
    }
}

std::vector<int> Parameters(std::string_view text) {
    std::vector<int> numbers{0};
    for (const char c : text) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9' && numbers.back() < 1000) {
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
    }
    return numbers;
}

bool IsFinalByte(char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// Scans the parameter bytes and then the intermediate bytes of a sequence from `at`, where its
// part `part` goes on: where that run ends, and the part it ended in.
struct SequenceRun {
    std::size_t end;
    SequencePart part;
};
SequenceRun ScanSequenceRun(std::string_view bytes, std::size_t at, SequencePart part) {
    if (part == SequencePart::kParameters) {
        while (at < bytes.size() && bytes[at] >= 0x30 && bytes[at] <= 0x3F) {
            ++at;
        }
        if (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2F) {
            part = SequencePart::kIntermediates;
        }
    }
    if (part == SequencePart::kIntermediates) {
        while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2F) {
            ++at;
        }
    }
    return {at, part};
}

// ESC [ (or ESC O) parameters, intermediates and a final byte; `start` is where the parameters
// begin.
Parsed ParseSequence(std::string_view bytes, std::size_t start, bool singleShift) {
    const SequenceRun run = ScanSequenceRun(bytes, start, SequencePart::kParameters);
    const std::size_t at = run.end;
    if (run.end - start >= kTooManyForAKey) {
        // Dropped whole, however its bytes arrive: what is held now, the rest as it comes.
        if (at >= bytes.size()) {
            return Overlong(at, run.part);
        }
        return Unknown(IsFinalByte(bytes[at]) ? at + 1 : at);
    }
    if (at >= bytes.size()) {
        return NeedMore();
    }
    const char final = bytes[at];
    if (!IsFinalByte(final)) {
        return Unknown(at); // broken off: the byte that broke it starts afresh
    }
    const std::size_t length = at + 1;
    const std::vector<int> parameters = Parameters(bytes.substr(start, at - start));
    const std::uint32_t modifiers = ModifierState(parameters.size() > 1 ? parameters[1] : 0);
    std::optional<Key> key;
    if (final == '~' && !singleShift) {
        key = NumberedKey(parameters[0]);
    } else if (final == 'Z' && !singleShift) {
        key = Key{0x09, 15, '\t', kShiftPressed};
    } else {
        key = LetterKey(final);
        if (!key && singleShift) {
            key = KeypadKey(final);
        }
    }
    if (!key) {
        return Unknown(length);
    }
    key->state |= modifiers;
    return Found(length, *key);
}

// The Linux console's function keys F1 to F5: ESC [ [ A to E.
Parsed ParseLinuxFunctionKey(std::string_view bytes) {
    if (bytes.size() < 4) {
        return NeedMore();
    }
    if (bytes[3] >= 'A' && bytes[3] <= 'E') {
        return Found(4, FunctionKey(bytes[3] - 'A' + 1));
    }
    return Unknown(4);
}

Parsed ParseEscape(std::string_view bytes, bool timedOut) {
    if (bytes.size() == 1) {
        return timedOut ? Found(1, Key{0x1B, 1, kEsc, 0}) : NeedMore();
    }
    const char second = bytes[1];
    if (second == kEsc) {
        return Found(1, Key{0x1B, 1, kEsc, 0}); // Esc pressed twice
    }
    if ((second == '[' || second == 'O') && !(timedOut && bytes.size() == 2)) {
        if (second == '[' && bytes.size() > 2 && bytes[2] == '[') {
            return ParseLinuxFunctionKey(bytes);
        }
        return ParseSequence(bytes, 2, second == 'O');
    }
    // Alt with a key: the terminal sends Esc first.
    Parsed parsed = ParsePlain(bytes.substr(1));
    parsed.length += 1;
    parsed.key.state |= kLeftAltPressed;
    return parsed;
}

Parsed Parse(std::string_view bytes, bool timedOut) {
    Parsed parsed = bytes[0] == kEsc ? ParseEscape(bytes, timedOut) : ParsePlain(bytes);
    if (parsed.kind == Parsed::Kind::kNeedMore && timedOut) {
        return Unknown(bytes.size()); // cut short: nothing more will complete it
    }
    return parsed;
}

} // namespace

void TerminalKeyDecoder::Feed(std::string_view bytes) {
    held_ += bytes;
    Decode(false);
}

void TerminalKeyDecoder::TimeOut() {
    overlongPart_.reset(); // the overlong sequence was cut short: what comes next starts afresh
    Decode(true);
}

InputRecord TerminalKeyDecoder::TakeKey() {
    const InputRecord key = keys_.front();
    keys_.pop_front();
    return key;
}

void TerminalKeyDecoder::Decode(bool timedOut) {
    std::string_view rest = held_;
    while (!rest.empty()) {
        if (overlongPart_) {
            rest.remove_prefix(DropRestOfOverlongSequence(rest));
            continue;
        }
        const Parsed parsed = Parse(rest, timedOut);
        if (parsed.kind == Parsed::Kind::kNeedMore) {
            break;
        }
        if (parsed.kind == Parsed::Kind::kKey) {
            keys_.push_back(Record(parsed.key));
        } else if (parsed.kind == Parsed::Kind::kOverlong) {
            overlongPart_ = parsed.partReached;
        }
        rest.remove_prefix(parsed.length);
    }
    held_ = std::string(rest);
}

std::size_t TerminalKeyDecoder::DropRestOfOverlongSequence(std::string_view bytes) {
    const SequenceRun run = ScanSequenceRun(bytes, 0, *overlongPart_);
    if (run.end == bytes.size()) {
        overlongPart_ = run.part;
        return run.end;
    }
    overlongPart_.reset();
    // Its final byte goes with it; any other byte broke it off and starts afresh.
    return IsFinalByte(bytes[run.end]) ? run.end + 1 : run.end;
}

} // namespace orv::platform::posix
