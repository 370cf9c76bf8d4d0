/*
 * Runs terminal bytes through a TerminalInputSplitter and a TerminalKeyDecoder and compares the
 * key records that come out with those a Windows console would give. Both suites go through
 * KeysOf, which builds a new splitter and decoder for each call, so no half-read sequence passes
 * from one run to the next. The first suite scripts its reads and timeouts step by step. The
 * second takes one byte string and checks that the way it is cut into reads makes no difference.
 */
#include "platform/posix/terminal_key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/posix/terminal_input_splitter.h"

namespace orv::platform {

// Lets GoogleTest show a record in readable form: kEsc prints as {vk 27, scan 1, char 27, state
// 0x0}. The character goes through unsigned char so that '\xe8' shows as 232 even where char is
// signed. std::hex stays in force on a stream, hence the std::dec after the state.
std::ostream& operator<<(std::ostream& out, const KeyEventRecord& key) {
    return out << "{vk " << key.virtualKeyCode << ", scan " << key.virtualScanCode << ", char "
               << static_cast<int>(static_cast<unsigned char>(key.asciiChar)) << ", state 0x"
               << std::hex << key.controlKeyState << std::dec << (key.keyDown ? "" : ", up") << "}";
}

namespace posix {
namespace {

// Bytes that arrive in one read, or the wait for the rest of a key running out.
struct Step {
    // Both constructors are implicit so that a case can list plain strings as its steps. This one
    // is needed beside the std::string one, because a literal would otherwise take two
    // user-defined conversions to become a Step, and the language allows one.
    Step(const char* arrived) : bytes(arrived) {}
    Step(std::string arrived) : bytes(std::move(arrived)) {}
    static Step WaitRunsOut() {
        // The empty bytes are never fed: KeysOf looks at timeOut first and skips the rest of the
        // step.
        Step step("");
        step.timeOut = true;
        return step;
    }
    std::string bytes;
    bool timeOut = false;
};

struct DecodeCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<KeyEventRecord> keys;
    // Cursor reports requested before the first step. KeysOf expects all of them to have been
    // answered by the end, so the number must match the reports contained in the steps.
    int reportsAwaited = 0;
};

// Without this operator GoogleTest would describe a failing parameter by dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const DecodeCase& c) {
    return out << c.name;
}

// Builds the record of a key press. A key with no virtual key or scan code of its own, such as an
// accented letter, is written K(0, 0, '\xe8').
KeyEventRecord K(std::uint16_t virtualKey, std::uint16_t scan, char c, std::uint32_t state = 0) {
    return KeyEventRecord{.keyDown = true,
                          .virtualKeyCode = virtualKey,
                          .virtualScanCode = scan,
                          .asciiChar = c,
                          .controlKeyState = state};
}

// Keys that yield no character have asciiChar 0. The enhanced flag is part of the expected state,
// so a decoder that left it out would fail every case that uses these constants.
const KeyEventRecord kLeft = K(0x25, 75, 0, kEnhancedKey);
const KeyEventRecord kRight = K(0x27, 77, 0, kEnhancedKey);
const KeyEventRecord kUp = K(0x26, 72, 0, kEnhancedKey);
const KeyEventRecord kDown = K(0x28, 80, 0, kEnhancedKey);
const KeyEventRecord kHome = K(0x24, 71, 0, kEnhancedKey);
const KeyEventRecord kEnd = K(0x23, 79, 0, kEnhancedKey);
const KeyEventRecord kEsc = K(0x1B, 1, 27);

// Adds modifier flags to those already set: With(kLeft, kLeftCtrlPressed) keeps kEnhancedKey. The
// key is taken by value, so the shared constants stay as they are.
KeyEventRecord With(KeyEventRecord key, std::uint32_t state) {
    key.controlKeyState |= state;
    return key;
}

// The keys of `steps`, with the bytes going the way the terminal console sends them: cursor
// reports are split off first.
std::vector<KeyEventRecord> KeysOf(const std::vector<Step>& steps, int reportsAwaited) {
    TerminalInputSplitter splitter;
    TerminalKeyDecoder decoder;
    // The requests come before any bytes, since the splitter takes a report for a key when none is
    // awaited.
    for (int i = 0; i < reportsAwaited; ++i) {
        splitter.ExpectReport();
    }
    for (const Step& step : steps) {
        // Only the decoder is told that the wait ran out. Bytes the splitter still holds for a
        // possible report are not released by this, and the cases with a timeout await no report.
        if (step.timeOut) {
            decoder.TimeOut();
            continue;
        }
        splitter.Feed(step.bytes);
        // The splitter is emptied after every read, so that the decoder has each read's keys
        // before a following timeout. For ESC, timeout, "a", the ESC must be in the decoder when
        // TimeOut is called, or it would join the "a" as Alt+A.
        decoder.Feed(splitter.TakeKeyboardBytes());
    }
    std::vector<KeyEventRecord> keys;
    // Keys are collected only after the last step, so a lone ESC without a timeout leaves the list
    // empty.
    while (decoder.KeyCount() > 0) {
        const InputRecord record = decoder.TakeKey();
        EXPECT_EQ(record.eventType, kKeyEvent);
        keys.push_back(record.key);
    }
    // Each awaited report must have been recognised and taken out. Otherwise its bytes could have
    // been dropped by the decoder as an unknown sequence without the list of keys showing it.
    EXPECT_EQ(splitter.OutstandingReports(), 0);
    return keys;
}

// ESC [ with `parameters`, then `rest`, between `before` and `after`.
std::string Csi(std::string_view parameters, std::string_view rest, std::string_view before = "",
                std::string_view after = "") {
    // `before` is written first though it is the third parameter: Csi("11", "A", "a", "b") gives
    // a, ESC [11A, b.
    std::string bytes(before);
    bytes += "\x1b[";
    bytes += parameters;
    bytes += rest;
    bytes += after;
    return bytes;
}

class TerminalKeyDecoderTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(TerminalKeyDecoderTest, GivesTheKeyRecordsOfAConsole) {
    EXPECT_EQ(KeysOf(GetParam().steps, GetParam().reportsAwaited), GetParam().keys);
}

// A modifier parameter is one more than the sum of Shift 1, Alt 2 and Ctrl 4, so 5 is Ctrl and 6
// is Ctrl with Shift. ESC begins both a key of its own and a longer sequence, so only the timeout
// settles it: ESC alone becomes Esc, ESC [ becomes Alt+[, while ESC [1;5 has gone too far to be a
// key and is dropped. In the case of characters without a Windows-1252 form the literals are split
// because a hex escape would swallow the following b or c as another digit.
INSTANTIATE_TEST_SUITE_P(
    Bytes, TerminalKeyDecoderTest,
    testing::Values(
        DecodeCase{"PrintableCharacters",
                   {"aZ 1?"},
                   {K('A', 30, 'a'), K('Z', 44, 'Z', kShiftPressed), K(' ', 57, ' '),
                    K('1', 2, '1'), K(0, 53, '?', kShiftPressed)}},
        DecodeCase{"EnterArrivesAsCarriageReturn", {"\r"}, {K(0x0D, 28, '\r')}},
        DecodeCase{"LineFeedIsCtrlEnter", {"\n"}, {K(0x0D, 28, '\n', kLeftCtrlPressed)}},
        DecodeCase{"BackspaceAsDeleteOrCtrlH", {"\x7f\b"}, {K(8, 14, '\b'), K(8, 14, '\b')}},
        DecodeCase{"ControlKeysAsCharacters",
                   {"\x03\x1a\x13"},
                   {K('C', 46, 3, kLeftCtrlPressed), K('Z', 44, 26, kLeftCtrlPressed),
                    K('S', 31, 19, kLeftCtrlPressed)}},
        DecodeCase{"TabAndShiftTab", {"\t\x1b[Z"}, {K(9, 15, '\t'), K(9, 15, '\t', kShiftPressed)}},
        DecodeCase{"ArrowsInCsiAndSs3Form",
                   {"\x1b[D\x1bOD\x1b[C\x1b[A\x1bOB"},
                   {kLeft, kLeft, kRight, kUp, kDown}},
        DecodeCase{"HomeAndEndInEveryForm",
                   {"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
                   {kHome, kEnd, kHome, kEnd, kHome, kEnd, kHome, kEnd}},
        DecodeCase{"EditingKeys",
                   {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
                   {K(0x2D, 82, 0, kEnhancedKey), K(0x2E, 83, 0, kEnhancedKey),
                    K(0x21, 73, 0, kEnhancedKey), K(0x22, 81, 0, kEnhancedKey)}},
        DecodeCase{"FunctionKeys",
                   {"\x1bOP\x1b[15~\x1b[21~\x1b[24~\x1b[[A\x1b[1;2S"},
                   {K(0x70, 59, 0), K(0x74, 63, 0), K(0x79, 68, 0), K(0x7B, 88, 0), K(0x70, 59, 0),
                    K(0x73, 62, 0, kShiftPressed)}},
        DecodeCase{"ModifierParameters",
                   {"\x1b[1;5D\x1b[1;2H\x1b[1;3C\x1b[3;5~\x1b[1;6F"},
                   {With(kLeft, kLeftCtrlPressed), With(kHome, kShiftPressed),
                    With(kRight, kLeftAltPressed), K(0x2E, 83, 0, kEnhancedKey | kLeftCtrlPressed),
                    With(kEnd, kLeftCtrlPressed | kShiftPressed)}},
        DecodeCase{"AltWithAKeyComesAsAnEscPrefix",
                   {"\x1bx\x1b\r\x1b\xc3\xa8"},
                   {K('X', 45, 'x', kLeftAltPressed), K(0x0D, 28, '\r', kLeftAltPressed),
                    K(0, 0, '\xe8', kLeftAltPressed)}},
        DecodeCase{
            "KeypadInApplicationMode",
            {"\x1bOM\x1bOo\x1bOq"},
            {K(0x0D, 28, '\r', kEnhancedKey), K(0x6F, 53, '/', kEnhancedKey), K(0x61, 79, '1')}},
        DecodeCase{"UnknownSequencesAreDroppedWhole",
                   {"a\x1b[99~b\x1b[?1;2cc\x1bO5zd"},
                   {K('A', 30, 'a'), K('B', 48, 'b'), K('C', 46, 'c'), K('D', 32, 'd')}},
        DecodeCase{"SequenceSplitAcrossReads", {"\x1b[1;", "5D"}, {With(kLeft, kLeftCtrlPressed)}},
        DecodeCase{"EscAloneInOneReadAndTheRestInTheNext", {"\x1b", "[A"}, {kUp}},
        DecodeCase{"LoneEscIsHeldUntilTheWaitRunsOut", {"\x1b"}, {}},
        DecodeCase{
            "LoneEscAfterTheWait", {"\x1b", Step::WaitRunsOut(), "a"}, {kEsc, K('A', 30, 'a')}},
        DecodeCase{"EscPressedTwice", {"\x1b\x1b", Step::WaitRunsOut()}, {kEsc, kEsc}},
        DecodeCase{"AltBracketAfterTheWait",
                   {"\x1b[", Step::WaitRunsOut()},
                   {K(0, 26, '[', kLeftAltPressed)}},
        DecodeCase{"SequenceCutShortIsDroppedAfterTheWait",
                   {"\x1b[1;5", Step::WaitRunsOut(), "a"},
                   {K('A', 30, 'a')}},
        DecodeCase{"SequenceTooLongForAKeyCutShort",
                   {Csi(std::string(40, '1'), ""), Step::WaitRunsOut(), "A"},
                   {K('A', 30, 'A', kShiftPressed)}},
        DecodeCase{"Utf8BecomesTheWindows1252Character",
                   {"\xc3\xa8\xe2\x82\xac\xc2\xa0"},
                   {K(0, 0, '\xe8'), K(0, 0, '\x80'), K(0, 0, '\xa0')}},
        DecodeCase{"Utf8SplitAcrossReads",
                   {"\xc3", "\xa8", "\xe2\x82", "\xac"},
                   {K(0, 0, '\xe8'), K(0, 0, '\x80')}},
        DecodeCase{"CharacterWithoutAWindows1252FormIsDroppedWhole",
                   {"a\xe2\x86\x92"
                    "b\xf0\x9f\x98\x80"
                    "c"},
                   {K('A', 30, 'a'), K('B', 48, 'b'), K('C', 46, 'c')}},
        DecodeCase{"MalformedUtf8IsDropped",
                   {"\xa8x\xc3y\xe0\x80\x80z"},
                   {K('X', 45, 'x'), K('Y', 21, 'y'), K('Z', 44, 'z')}},
        DecodeCase{
            "CursorReportAmongKeys", {"a\x1b[12;40Rb"}, {K('A', 30, 'a'), K('B', 48, 'b')}, 1},
        DecodeCase{
            "CursorReportSplitAmongKeys", {"a\x1b[1", "2;40R\x1b[D"}, {K('A', 30, 'a'), kLeft}, 1},
        DecodeCase{"ReportLikeKeyWithoutARequestIsShiftF3",
                   {"\x1b[1;2R"},
                   {K(0x72, 61, 0, kShiftPressed)}}),
    [](const testing::TestParamInfo<DecodeCase>& param_info) {
        // The name becomes part of the test's full name, so GoogleTest needs it to be unique
        // within the suite and free of spaces and punctuation.
        return std::string(param_info.param.name);
    });

struct SplitCase {
    const char* name;
    // A std::string and not a pointer as in DecodeCase, because Csi builds some of these sequences
    // at run time.
    std::string bytes;
    std::vector<KeyEventRecord> keys;
    int reportsAwaited = 0;
};

std::ostream& operator<<(std::ostream& out, const SplitCase& c) {
    return out << c.name;
}

class KeySplitTest : public testing::TestWithParam<SplitCase> {};

// The bytes arrive whole, cut in two at every place, and one byte a read.
TEST_P(KeySplitTest, TheSameKeysHoweverTheBytesAreSplit) {
    const std::string& bytes = GetParam().bytes;
    EXPECT_EQ(KeysOf({bytes}, GetParam().reportsAwaited), GetParam().keys) << "read whole";
    // The cut runs from 1 to one less than the size, so neither part is empty: the 16 bytes of
    // CursorReportAmongKeys give 15 cuts. No timeout comes between the parts, so a cut right after
    // an ESC must not turn it into the Esc key.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        EXPECT_EQ(KeysOf({bytes.substr(0, cut), bytes.substr(cut)}, GetParam().reportsAwaited),
                  GetParam().keys)
            << "cut after " << cut << " bytes";
    }
    std::vector<Step> oneByteEach;
    for (const char byte : bytes) {
        // A string of length one holds the byte without needing a terminator, and keeps values
        // above 0x7F unchanged.
        oneByteEach.emplace_back(std::string(1, byte));
    }
    EXPECT_EQ(KeysOf(oneByteEach, GetParam().reportsAwaited), GetParam().keys) << "one byte a read";
}

// These cases mark the length limit from both sides. 28 zeros and "1;5" make 31 bytes between ESC
// [ and the final A, and still decode as Ctrl+Up; 32 bytes there are too many, and the sequence is
// dropped up to and including its final byte. None of its digits may leak out as typed characters.
// A byte that cannot continue the sequence ends the dropping and counts as input again: Enter
// after 40 digits is Enter, and in "!1A" the 1 after the intermediate ! gives the keys 1 and A.
INSTANTIATE_TEST_SUITE_P(
    Reads, KeySplitTest,
    testing::Values(SplitCase{"KeysOfSeveralBytes",
                              "\x1b[1;5D\x1bOP\x1b[[A\x1b[3~\x1bx\xc3\xa8\x1b[Z",
                              {With(kLeft, kLeftCtrlPressed), K(0x70, 59, 0), K(0x70, 59, 0),
                               K(0x2E, 83, 0, kEnhancedKey), K('X', 45, 'x', kLeftAltPressed),
                               K(0, 0, '\xe8'), K(9, 15, '\t', kShiftPressed)}},
                    SplitCase{"LongestSequenceOfAKey",
                              Csi(std::string(28, '0') + "1;5", "A"),
                              {With(kUp, kLeftCtrlPressed)}},
                    SplitCase{"SequenceTooLongForAKeyIsDroppedWhole",
                              Csi(std::string(32, '1'), "A", "a", "b"),
                              {K('A', 30, 'a'), K('B', 48, 'b')}},
                    SplitCase{"TooLongWithIntermediateBytes",
                              Csi(std::string(31, '1'), " !~", "", "b"),
                              {K('B', 48, 'b')}},
                    SplitCase{"TooLongAndBrokenOffByEnter",
                              Csi(std::string(40, '2'), "\r"),
                              {K(0x0D, 28, '\r')}},
                    SplitCase{"TooLongAndBrokenOffByAParameterAfterAnIntermediate",
                              Csi(std::string(32, '0'), "!1A"),
                              {K('1', 2, '1'), K('A', 30, 'A', kShiftPressed)}},
                    SplitCase{"CursorReportAmongKeys",
                              "a\x1b[12;40R\x1b[1;2Hb",
                              {K('A', 30, 'a'), With(kHome, kShiftPressed), K('B', 48, 'b')},
                              1}),
    [](const testing::TestParamInfo<SplitCase>& param_info) {
        return std::string(param_info.param.name);
    });

} // namespace
} // namespace posix
} // namespace orv::platform
