/*
 * Runs scripted keys and redirected streams through the console's line input and checks what is
 * stored, what is echoed and where the cursor ends. PromptConsole queues the keys on an in-memory
 * console, starts the screen layer on it and writes a prompt; reading a character or a line then
 * works through the queue. The layer is reached through free functions and keeps its console
 * between calls, so a test that starts it must shut it down before that console is destroyed.
 * Tables hold the editing, stream and scan-code cases; single tests cover buffering between reads,
 * waiting and key decoding.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/key_records.h"
#include "console/screen.h"
#include "platform/memory/memory_console.h"

namespace orv::testing {
namespace {

using platform::Coord;
using platform::kLeftAltPressed;
using platform::kLeftCtrlPressed;
using platform::kShiftPressed;

// On a black background this gives attribute 0x0E, which the echo test looks for in the typed
// cells.
constexpr std::uint8_t kYellow = 14;

// A console of `width` x `height` with the layer started, a yellow prompt "? " written on the top
// row, and the keyboard scripted with `keys`.
class PromptConsole {
  public:
    // The whole script is queued before the layer starts, so no key has to be waited for. The
    // prompt takes columns 0 and 1, which is why typed text begins in column 2 of the expected
    // rows.
    PromptConsole(int width, int height, const Keys& keys) : console(width, height) {
        for (const platform::InputRecord& record : keys)
            console.Type(record);
        // In `console::` the compiler looks up only namespaces and types, so the name reaches the
        // namespace although a member is also called console.
        console::ScreenStartup(console);
        console::TextColor(kYellow);
        console::Write("? ");
    }
    // A destructor body runs before the members are destroyed, so the layer lets go of the console
    // while it still exists.
    ~PromptConsole() { console::ScreenShutdown(); }

    // The line the next line input stores, read back character by character through its CR LF.
    std::string StoredLine() {
        // Only CR directly followed by LF ends the loop. A lone LF from Ctrl+Enter or a lone CR
        // from a stream stays in the result: "a\nb\r\n" gives "a\nb". The size test comes first
        // because size() - 2 would wrap around on a shorter string and make substr throw. There is
        // no other way out, so the input must supply a complete line.
        std::string line;
        while (line.size() < 2 || line.substr(line.size() - 2) != "\r\n")
            line += console::ReadChar();
        return line.substr(0, line.size() - 2);
    }

    // Row gives a row without its trailing blanks, so the bare prompt "? " is expected as "?".
    std::vector<std::string> Rows(int count) const {
        std::vector<std::string> rows;
        for (int y = 0; y < count; ++y)
            rows.push_back(console.Row(y));
        return rows;
    }

    platform::MemoryConsole console;
};

// One editing script and its outcome. The number of entries in rows decides how many screen rows
// are compared, so a case lists just the rows it cares about. The cursor counts from 0, and width
// is last so that cases which don't depend on wrapping can leave it out.
struct EditCase {
    const char* name;
    Keys keys;
    std::string stored;
    std::vector<std::string> rows; // the screen's top rows after the line
    Coord cursor;
    int width = 20;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the report
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const EditCase& c) {
    return out << c.name;
}

class LineEditorTest : public ::testing::TestWithParam<EditCase> {};

// StoredLine has to come first: reading the line is what makes the editor take the keys and echo
// them, and the rows and cursor are the result of that. Six rows are enough for the longest case,
// which ends on row 4.
TEST_P(LineEditorTest, StoresEchoesAndLeavesTheCursor) {
    const EditCase& c = GetParam();
    PromptConsole prompt(c.width, 6, c.keys);
    EXPECT_EQ(prompt.StoredLine(), c.stored);
    EXPECT_EQ(prompt.Rows(static_cast<int>(c.rows.size())), c.rows);
    EXPECT_EQ(prompt.console.CursorAt().x, c.cursor.x);
    EXPECT_EQ(prompt.console.CursorAt().y, c.cursor.y);
}

// The longest text a line keeps; the characters typed after it in the length case are neither
// stored nor echoed.
const std::string k254(254, 'a');

// Wrapped cases show that editing keys act on the cursor's row alone. At width 10 the prompt and
// "abcdefgh" fill row 0 and "ij" goes to row 1; Home returns to column 0 of row 1, so X replaces
// 'a' in the stored line but 'i' on the screen. At width 80 the 254 characters split into 78, 80,
// 80 and 16, and Enter moves on to row 4. Alt compositions are reduced modulo 256: 321 gives 65,
// 'A', while 256 gives 0 and types nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditorTest,
    ::testing::Values(
        EditCase{"TypedText", Join({Text("abc"), Enter()}), "abc", {"? abc", ""}, {0, 1}},
        EditCase{"EmptyLine", Enter(), "", {"?", ""}, {0, 1}},
        EditCase{"KeypadEnterEndsTheLine", Join({Text("k"), KeypadEnter()}), "k", {"? k"}, {0, 1}},
        EditCase{"LeftThenTypingOverwrites",
                 Join({Text("abc"), Key(Grey::kLeft), Key(Grey::kLeft), Text("X"), Enter()}),
                 "aXc",
                 {"? aXc"},
                 {0, 1}},
        EditCase{"HomeThenTypingOverwrites",
                 Join({Text("abc"), Key(Grey::kHome), Text("XY"), Enter()}),
                 "XYc",
                 {"? XYc"},
                 {0, 1}},
        EditCase{"LineEndFollowsTheLastCharacterWhereverTheCursorIs",
                 Join({Text("abc"), Key(Grey::kHome), Enter()}),
                 "abc",
                 {"? abc", ""},
                 {0, 1}},
        EditCase{"BackspaceAtTheEndErases",
                 Join({Text("abc"), Backspace(), Text("d"), Enter()}),
                 "abd",
                 {"? abd"},
                 {0, 1}},
        EditCase{"BackspaceInTheMiddleDoesNothing",
                 Join({Text("abc"), Key(Grey::kLeft), Backspace(), Enter()}),
                 "abc",
                 {"? abc"},
                 {0, 1}},
        EditCase{"BackspaceOnAnEmptyLineDoesNothing",
                 Join({Backspace(), Text("a"), Enter()}),
                 "a",
                 {"? a"},
                 {0, 1}},
        EditCase{
            "CtrlSActsAsBackspace", Join({Text("ab"), Ctrl('S'), Enter()}), "a", {"? a"}, {0, 1}},
        EditCase{"EscErasesTheWholeLineFromAnywhere",
                 Join({Text("abc"), Key(Grey::kLeft), Key(Grey::kLeft), Esc(), Text("z"), Enter()}),
                 "z",
                 {"? z"},
                 {0, 1}},
        EditCase{
            "CtrlYErasesTheWholeLine", Join({Text("abc"), Ctrl('Y'), Enter()}), "", {"?"}, {0, 1}},
        EditCase{"RightPastTheEndDoesNothing",
                 Join({Text("ab"), Key(Grey::kHome), Key(Grey::kRight), Key(Grey::kRight),
                       Key(Grey::kRight), Text("c"), Enter()}),
                 "abc",
                 {"? abc"},
                 {0, 1}},
        EditCase{"EndGoesPastTheText",
                 Join({Text("abc"), Key(Grey::kHome), Key(Grey::kEnd), Text("d"), Enter()}),
                 "abcd",
                 {"? abcd"},
                 {0, 1}},
        EditCase{"CtrlCIsStoredAndEchoed",
                 Join({Text("a"), Ctrl('C'), Enter()}),
                 "a\x03",
                 {"? a\x03"},
                 {0, 1}},
        EditCase{"CtrlEnterStoresALineFeedAndMovesDownARow",
                 Join({Text("a"), CtrlEnter(), Text("b"), Enter()}),
                 "a\nb",
                 {"? a", "   b", ""},
                 {0, 2}},
        EditCase{"CtrlZIsIgnored",
                 Join({Text("a"), Ctrl('Z'), Text("b"), Enter()}),
                 "ab",
                 {"? ab"},
                 {0, 1}},
        EditCase{"TabIsAnOrdinaryCharacter",
                 Join({Text("a"), Tab(), Text("b"), Enter()}),
                 "a\tb",
                 {"? a\tb"},
                 {0, 1}},
        EditCase{"KeypadSlashTypesASlash",
                 Join({Text("1"), KeypadSlash(), Text("2"), Enter()}),
                 "1/2",
                 {"? 1/2"},
                 {0, 1}},
        EditCase{"ShiftHomeActsAsHome",
                 Join({Text("ab"), Key(Grey::kHome, kShiftPressed), Text("X"), Enter()}),
                 "Xb",
                 {"? Xb"},
                 {0, 1}},
        EditCase{"CtrlHomeAndCtrlLeftAreIgnored",
                 Join({Text("ab"), Key(Grey::kHome, kLeftCtrlPressed),
                       Key(Grey::kLeft, kLeftCtrlPressed), Text("c"), Enter()}),
                 "abc",
                 {"? abc"},
                 {0, 1}},
        EditCase{"KeysThatMeanNothingToALineAreIgnored",
                 Join({Text("a"), Key(Grey::kUp), Key(Grey::kDown), Key(Grey::kPageUp),
                       Key(Grey::kPageDown), Key(Grey::kInsert), Key(Grey::kDelete),
                       Key(Grey::kDelete, kLeftCtrlPressed), FunctionKey(1), FunctionKey(12),
                       FunctionKey(4, kLeftAltPressed), Tab(kShiftPressed), MouseMove(), Text("b"),
                       Enter()}),
                 "ab",
                 {"? ab"},
                 {0, 1}},
        EditCase{"AltWithKeypadDigitsComposesACharacter",
                 Join({AltComposition("65"), Enter()}),
                 "A",
                 {"? A"},
                 {0, 1}},
        EditCase{"AltCompositionIsTakenModulo256",
                 Join({AltComposition("321"), Enter()}),
                 "A",
                 {"? A"},
                 {0, 1}},
        EditCase{"AltCompositionOfZeroTypesNothing",
                 Join({Text("x"), AltComposition("256"), Text("y"), Enter()}),
                 "xy",
                 {"? xy"},
                 {0, 1}},
        EditCase{"TypingStopsAt254CharactersAndEnterStillEnds",
                 Join({Text(k254), Text("bc"), Enter()}),
                 k254,
                 {"? " + k254.substr(0, 78), k254.substr(78, 80), k254.substr(158, 80),
                  k254.substr(238), ""},
                 {0, 4},
                 80},
        EditCase{"HomeOnWrappedTextStaysOnTheRowOfTheCursor",
                 Join({Text("abcdefghij"), Key(Grey::kHome), Text("X"), Enter()}),
                 "Xbcdefghij",
                 {"? abcdefgh", "Xj", ""},
                 {0, 2},
                 10},
        EditCase{"BackspaceOnWrappedTextStaysOnTheRowOfTheCursor",
                 Join({Text("abcdefgh"), Backspace(), Enter()}),
                 "abcdefg",
                 {"? abcdefgh", ""},
                 {0, 2},
                 10},
        EditCase{"EscOnWrappedTextBlanksOnlyTheCursorRow",
                 Join({Text("abcdefghijk"), Esc(), Text("z"), Enter()}),
                 "z",
                 {"? abcdefgh", "z", ""},
                 {0, 2},
                 10}),
    [](const ::testing::TestParamInfo<EditCase>& param_info) {
        // GoogleTest builds the test's name from this string, so names must be unique within the
        // table and use only letters, digits and underscores.
        return std::string(param_info.param.name);
    });

// The echo takes the colour in force when the line is read, here the one the prompt set. Cells 2
// and 3 are the first two after the prompt.
TEST(LineEditorEcho, TypedTextShowsInTheColourOfThePrompt) {
    PromptConsole prompt(20, 4, Join({Text("ab"), Enter()}));
    console::ReadLine();
    EXPECT_EQ(prompt.console.At(2, 0), (platform::Cell{'a', 0x0E}));
    EXPECT_EQ(prompt.console.At(3, 0), (platform::Cell{'b', 0x0E}));
}

TEST(LineEditorEcho, TheCodePageIsTheAnsiOneOnlyWhileTheLineIsRead) {
    PromptConsole prompt(20, 4, Join({Text("ab"), Enter()}));
    // Start-up and the prompt may already have switched the page, so only the difference counts.
    // Two changes for two characters and Enter mean one switch and one return for the whole line,
    // not a pair for every echoed character.
    const int changesBefore = prompt.console.codePageChanges;
    console::ReadLine();
    EXPECT_EQ(prompt.console.codePageChanges - changesBefore, 2);
    EXPECT_EQ(prompt.console.outputCodePage, 850u);
}

// Three lines are scripted: "first", "xy" and an empty one. ReadLine takes the first together with
// its CR LF, so nothing of it is left for ReadChar.
TEST(InputChannel, ReadLineConsumesOneLineAndReadCharThenWaitsForANewOne) {
    PromptConsole prompt(20, 6, Join({Text("first"), Enter(), Text("xy"), Enter(), Enter()}));
    console::ReadLine();
    // The buffer is empty here, so this call runs a line input up to the second Enter. The next
    // three calls are answered from the stored "xy\r\n" and take no keys.
    EXPECT_EQ(console::ReadChar(), 'x');
    EXPECT_EQ(console::ReadChar(), 'y');
    EXPECT_EQ(console::ReadChar(), '\r');
    EXPECT_EQ(console::ReadChar(), '\n');
    // With "xy\r\n" used up, this call starts the third line input, which stores just the line
    // end.
    EXPECT_EQ(console::ReadChar(), '\r') << "an empty line gives CR";
    EXPECT_EQ(prompt.Rows(3), (std::vector<std::string>{"? first", "xy", ""}));
}

// The single typed line is stored as "a\nb\r\n", and ReadLine counts the LF as a line end.
TEST(InputChannel, ReadLineStopsAfterALineFeedTypedWithCtrlEnter) {
    PromptConsole prompt(20, 6, Join({Text("a"), CtrlEnter(), Text("b"), Enter()}));
    console::ReadLine();
    EXPECT_EQ(console::ReadChar(), 'b') << "the rest of the typed line stays buffered";
    // This takes the CR LF that is still buffered. No keys are left in the script, so it must not
    // begin a new line input. Ctrl+Enter and Enter each moved the cursor down once, hence row 2.
    console::ReadLine();
    EXPECT_EQ(prompt.console.CursorAt().y, 2);
}

// The keys are queued before any output. Writing and Delay must leave them unread and unechoed, so
// that "ok" appears on row 2 behind the prompt and not among the earlier lines.
TEST(InputChannel, KeysTypedDuringOutputAnswerTheNextPrompt) {
    platform::MemoryConsole console(30, 6);
    for (const platform::InputRecord& record : Join({Text("ok"), Enter()}))
        console.Type(record);
    console::ScreenStartup(console);
    console::WriteLine("working");
    console::Delay(500);
    console::WriteLine("done");
    console::Write("? ");
    console::ReadLine();
    EXPECT_EQ(console.Row(2), "? ok");
    EXPECT_EQ(console.CursorAt().y, 3);
    console::ScreenShutdown();
}

TEST(InputChannel, AKeyStillToComeIsWaitedForOnTheInputNotPolledWithPauses) {
    platform::MemoryConsole console(30, 6);
    // The second argument holds the records back until the clock reads 5000 ms, so the read starts
    // with nothing to take.
    for (const platform::InputRecord& record : Join({Text("late"), Enter()}))
        console.Type(record, 5000);
    console::ScreenStartup(console);
    console::ReadLine();
    EXPECT_EQ(console.Row(0), "late");
    EXPECT_EQ(console.clockMs, 5000u);
    // A polling loop would leave its pauses in sleeps. An empty list beside a filled inputWaits
    // shows that the time passed in waits on the input itself.
    EXPECT_TRUE(console.sleeps.empty());
    EXPECT_FALSE(console.inputWaits.empty());
    console::ScreenShutdown();
}

TEST(KeyDecoding, ModifierAndLockKeysAloneAreNoKeysAndAnExtendedKeyComesAsAPair) {
    platform::MemoryConsole console(20, 4);
    // The records share one scan code and have no character, so only the virtual key tells them
    // apart.
    for (const std::uint16_t virtualKey : {0x10, 0x11, 0x12, 0x14, 0x90, 0x91})
        for (const platform::InputRecord& record : Press(virtualKey, 0x3A, 0, kShiftPressed))
            console.Type(record);
    console.Type(MouseMove().front());
    console::ScreenStartup(console);
    EXPECT_FALSE(console::KeyPressed());
    // KeyPressed removes what it rejects: six presses of two records and one mouse event make 13
    // records, and none is left to be looked at again.
    EXPECT_EQ(console.UnreadInputRecords(), 0u);
    for (const platform::InputRecord& record : Key(Grey::kHome))
        console.Type(record);
    EXPECT_TRUE(console::KeyPressed());
    // A key without a character is read in two steps: 0 announces it and the next call gives its
    // scan code, 71 for Home. A caller that gets 0 must read once more.
    EXPECT_EQ(console::ReadKey(), 0);
    EXPECT_EQ(console::ReadKey(), 71);
    console::ScreenShutdown();
}

// Lines may list more entries than the stream holds, because every line input past the end of the
// stream stores an empty line.
struct StreamCase {
    const char* name;
    std::string stream;
    std::vector<std::string> lines; // stored by successive line inputs
};

std::ostream& operator<<(std::ostream& out, const StreamCase& c) {
    return out << c.name;
}

class StreamInputTest : public ::testing::TestWithParam<StreamCase> {};

// Redirection is switched on after the layer has started, so the input has to notice it when a
// line is read. StoredLine waits for CR LF, so a line that ends in a bare LF, or at the end of the
// stream, must still be stored with both.
TEST_P(StreamInputTest, LinesComeFromTheStreamAndItsEndAnswersAsEnter) {
    PromptConsole prompt(20, 10, {});
    prompt.console.inputRedirected = true;
    prompt.console.inputStream = GetParam().stream;
    for (const std::string& line : GetParam().lines)
        EXPECT_EQ(prompt.StoredLine(), line);
    // Nothing but the line ends is echoed: one row down per line.
    EXPECT_EQ(prompt.console.Row(0), "?");
    EXPECT_EQ(prompt.console.CursorAt().x, 0);
    EXPECT_EQ(prompt.console.CursorAt().y, static_cast<int>(GetParam().lines.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StreamInputTest,
    ::testing::Values(StreamCase{"CrLfAndLfLineEnds", "one\r\ntwo\n", {"one", "two", "", ""}},
                      StreamCase{"EmptyStream", "", {"", ""}},
                      StreamCase{"LastLineWithoutLineEnd", "last", {"last", ""}},
                      StreamCase{"CarriageReturnInsideALineStays", "a\rb\r\n", {"a\rb"}},
                      StreamCase{"LongLineIsCutAt254",
                                 std::string(300, 'x') + "\r\nnext\n",
                                 {std::string(254, 'x'), "next"}}),
    [](const ::testing::TestParamInfo<StreamCase>& param_info) {
        return std::string(param_info.param.name);
    });

// The keys expected for one scan code with no modifier, with Shift, with Ctrl and with Alt.
struct RemapCase {
    std::uint16_t scan;
    console::RemappedKey plain, shift, ctrl, alt;
};

class RemapScanCodeTest : public ::testing::TestWithParam<RemapCase> {};

TEST_P(RemapScanCodeTest, GivesTheLineInputCodes) {
    const RemapCase& c = GetParam();
    EXPECT_EQ(console::RemapScanCode(c.scan, 0), c.plain);
    EXPECT_EQ(console::RemapScanCode(c.scan, kShiftPressed), c.shift);
    EXPECT_EQ(console::RemapScanCode(c.scan, kLeftCtrlPressed), c.ctrl);
    EXPECT_EQ(console::RemapScanCode(c.scan, kLeftAltPressed), c.alt);
    // Alt before Ctrl before Shift; the right-hand keys count the same.
    EXPECT_EQ(console::RemapScanCode(c.scan, platform::kRightAltPressed | kLeftCtrlPressed), c.alt);
    EXPECT_EQ(console::RemapScanCode(c.scan, platform::kRightCtrlPressed | kShiftPressed), c.ctrl);
}

// A key whose code isn't an ordinary character, so the code can't be mistaken for the character
// with the same number: X(53) is not the digit '5'.
constexpr console::RemappedKey X(std::uint8_t code) {
    return {code, false};
}

// Enter, scan code 28, is ordinary in three columns: 13 is CR and 10, with Ctrl, is LF. The cursor
// keys keep their scan code under Shift but change it under Ctrl or Alt, which is how Shift+Home
// acts as Home while Ctrl+Home is ignored: Home is 71 in the first two columns, then 119 and 151.
INSTANTIATE_TEST_SUITE_P(
    LineInputKeys, RemapScanCodeTest,
    ::testing::Values(RemapCase{28, {13, true}, {13, true}, {10, true}, X(166)},
                      RemapCase{53, X(53), X(53), X(149), X(164)},
                      RemapCase{71, X(71), X(71), X(119), X(151)},
                      RemapCase{75, X(75), X(75), X(115), X(155)},
                      RemapCase{77, X(77), X(77), X(116), X(157)},
                      RemapCase{79, X(79), X(79), X(117), X(159)}));

// The parameterised suite runs as LineInputKeys/RemapScanCodeTest, so this plain test can use the
// same suite name without a clash.
TEST(RemapScanCodeTest, NoOtherKeyIsMistakenForOneThatLineInputActsOn) {
    const std::vector<std::uint32_t> states = {0,
                                               kShiftPressed,
                                               kLeftCtrlPressed,
                                               kLeftAltPressed,
                                               platform::kEnhancedKey,
                                               kLeftCtrlPressed | kShiftPressed};
    // The range goes past 255 because code has only eight bits: scan code 327 is 256 + 71, and
    // plain narrowing would turn it into Home.
    for (std::uint16_t scan = 0; scan < 0x200; ++scan) {
        if (scan == 28 || scan == 53 || scan == 71 || scan == 75 || scan == 77 || scan == 79)
            continue;
        for (const std::uint32_t state : states) {
            const console::RemappedKey key = console::RemapScanCode(scan, state);
            EXPECT_FALSE(key.ordinary) << scan;
            EXPECT_NE(key.code, 0) << "0 would read as no key at all: " << scan;
            // Enter's 13 and 10 are missing here because they count only as ordinary keys, which
            // the check above already rules out.
            for (const std::uint8_t code : {53, 71, 75, 77, 79})
                EXPECT_NE(key.code, code) << "scan code " << scan << ", state " << state;
        }
    }
}

} // namespace
} // namespace orv::testing
