// The Windows console backend against a real console. CTest runs the test program with pipes
// and no console, so the checks run in a copy of this program started with a console of its
// own that has no window; each check works on a fresh screen buffer made standard output.
#include "platform/win32/win32_console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orv::platform {
namespace {

// The parent sets this variable just before it starts the copy, and the copy inherits it. Both
// suites below branch on it: the launching test skips where it is set, the console checks skip
// where it is not, so one program serves both sides.
constexpr char kInOwnConsole[] = "ORV_TEST_IN_OWN_CONSOLE";

bool InOwnConsole() {
    // With no buffer and size 0 the call gives the size the value needs, counting the terminating
    // null, and 0 when the variable is absent. The value "1" gives 2.
    return GetEnvironmentVariableA(kInOwnConsole, nullptr, 0) > 0;
}

std::string ProgramPath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

TEST(Win32ConsoleTest, ChecksPassInAConsoleOfTheirOwn) {
    if (InOwnConsole()) {
        GTEST_SKIP() << "this is the copy that runs the checks";
    }
    char tempFolder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, tempFolder);
    const std::string report = std::string(tempFolder) + "orv_console_checks.xml";
    // Appended piece by piece: GCC 12 at -O2 and above takes "text" + std::string&& for an
    // overlapping copy (-Wrestrict).
    std::string commandLine = "\"";
    // CreateProcessA gets no application name below and takes the program from the first token of
    // this line; the quotes keep a path with spaces as one token.
    commandLine += ProgramPath();
    commandLine += "\" --gtest_filter=Win32ConsoleInConsole.* --gtest_output=xml:";
    commandLine += report;
    // The child gets its environment when it is created, so the variable has to be set before
    // CreateProcessA. It is cleared right after, or the fixture's tests would run in this process
    // instead of skipping.
    SetEnvironmentVariableA(kInOwnConsole, "1");
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA(kInOwnConsole, nullptr);
    ASSERT_TRUE(started) << "error " << GetLastError();
    const DWORD waited = WaitForSingleObject(process.hProcess, 120000);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    // Both handles are closed ahead of the assertion, because a failing ASSERT leaves the test at
    // once and would leak them.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the checks did not end";
    std::ifstream reportFile(report);
    std::stringstream reportText;
    reportText << reportFile.rdbuf();
    // Exit code 0 alone proves little: a filter that matches nothing, or checks that all skip,
    // also end with 0. So the report must hold at least one completed check and no skipped one.
    EXPECT_EQ(exitCode, 0u) << reportText.str();
    EXPECT_NE(reportText.str().find("result=\"completed\""), std::string::npos) << "none ran";
    EXPECT_EQ(reportText.str().find("result=\"skipped\""), std::string::npos) << reportText.str();
    std::remove(report.c_str());
}

// A screen buffer of known size as standard output, with the console's input mode kept.
class Win32ConsoleInConsole : public ::testing::Test {
  protected:
    static constexpr SHORT kWidth = 40;
    static constexpr SHORT kHeight = 12;

    void SetUp() override {
        // GTEST_SKIP here keeps the test body from running, but TearDown still runs. buffer_ is
        // then still null, which is how TearDown knows there is nothing to put back.
        if (!InOwnConsole()) {
            GTEST_SKIP() << "runs in a console of its own, started by Win32ConsoleTest";
        }
        originalOutput_ = GetStdHandle(STD_OUTPUT_HANDLE);
        GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &originalInputMode_);
        buffer_ = NewBuffer();
        SetStdHandle(STD_OUTPUT_HANDLE, buffer_);
    }

    void TearDown() override {
        if (buffer_ == nullptr) {
            return;
        }
        // Standard output goes back first, so that it never names a closed handle. The input mode
        // belongs to the console the checks share, so a mode changed by one check must not reach
        // the next.
        SetStdHandle(STD_OUTPUT_HANDLE, originalOutput_);
        SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), originalInputMode_);
        CloseHandle(buffer_);
    }

    static HANDLE NewBuffer() {
        const HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
        EXPECT_NE(buffer, INVALID_HANDLE_VALUE);
        // The edges are inclusive: {0, 0, 39, 11} is 40 columns by 12 rows. Windows refuses a
        // buffer smaller than its window and a window larger than its buffer, so the window
        // shrinks first, then the buffer is resized, and the window is set again in case the
        // buffer was too small for it the first time.
        const SMALL_RECT window{0, 0, kWidth - 1, kHeight - 1};
        SetConsoleWindowInfo(buffer, TRUE, &window);
        SetConsoleScreenBufferSize(buffer, COORD{kWidth, kHeight});
        SetConsoleWindowInfo(buffer, TRUE, &window);
        return buffer;
    }

    static std::string Text(HANDLE buffer, int x, int y, int count) {
        std::string text(count, '\0');
        DWORD read = 0;
        ReadConsoleOutputCharacterA(buffer, text.data(), count,
                                    COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)}, &read);
        // Cuts the text to what was really read. A failed call leaves read at 0 and gives an empty
        // string, which differs from any non-empty text a check expects.
        text.resize(read);
        return text;
    }

    static std::vector<WORD> Attributes(HANDLE buffer, int x, int y, int count) {
        std::vector<WORD> attributes(count);
        DWORD read = 0;
        ReadConsoleOutputAttribute(buffer, attributes.data(), count,
                                   COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)}, &read);
        attributes.resize(read);
        return attributes;
    }

    // Writes one letter per row, its row's letter across the whole width, in attribute 7.
    void PaintRowLetters() {
        for (int y = 0; y < kHeight; ++y) {
            // Rows 0 to 11 get 'a' to 'l', so after a scroll a cell's letter tells which row it
            // came from.
            console_.FillCells({0, y}, kWidth, static_cast<char>('a' + y), 7);
        }
    }

    Coord CursorOf(HANDLE buffer) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(buffer, &info);
        return {info.dwCursorPosition.X, info.dwCursorPosition.Y};
    }

    HANDLE originalOutput_ = nullptr;
    DWORD originalInputMode_ = 0;
    HANDLE buffer_ = nullptr;
    // Built with the fixture, before SetUp swaps standard output, so the checks on buffer_ hold
    // only if the console looks the handle up when it is called.
    Win32Console console_;
};

TEST_F(Win32ConsoleInConsole, ScreenBufferInfoDescribesStandardOutput) {
    SetConsoleTextAttribute(buffer_, 0x1E);
    SetConsoleCursorPosition(buffer_, COORD{5, 3});
    ScreenBufferInfo info;
    ASSERT_TRUE(console_.GetScreenBufferInfo(info));
    EXPECT_EQ(info.size.x, kWidth);
    EXPECT_EQ(info.size.y, kHeight);
    EXPECT_EQ(info.cursor.x, 5);
    EXPECT_EQ(info.cursor.y, 3);
    EXPECT_EQ(info.attributes, 0x1E);
    EXPECT_EQ(info.window.left, 0);
    EXPECT_EQ(info.window.top, 0);
    EXPECT_EQ(info.window.right, kWidth - 1);
    EXPECT_EQ(info.window.bottom, kHeight - 1);
}

TEST_F(Win32ConsoleInConsole, ScreenBufferInfoFailsWhenStandardOutputIsAFile) {
    // NUL opens as a valid handle that is no console, so the query has to fail for the kind of
    // handle. The value 0x42 set beforehand shows whether a failed call wrote to info.
    const HANDLE file = CreateFileA("NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetStdHandle(STD_OUTPUT_HANDLE, file);
    ScreenBufferInfo info;
    info.attributes = 0x42;
    EXPECT_FALSE(console_.GetScreenBufferInfo(info));
    EXPECT_EQ(info.attributes, 0x42) << "left untouched";
    SetStdHandle(STD_OUTPUT_HANDLE, buffer_);
    CloseHandle(file);
}

TEST_F(Win32ConsoleInConsole, WrittenCellsTakeTheirTextAndOneAttributeAndLeaveTheCursor) {
    SetConsoleCursorPosition(buffer_, COORD{1, 1});
    console_.WriteCells({3, 2}, "Hello", 0x0C);
    // Reads one cell more on each side: "Hello" fills columns 3 to 7, and the blanks at 2 and 8
    // show that the write stopped at its ends.
    EXPECT_EQ(Text(buffer_, 2, 2, 7), " Hello ");
    EXPECT_EQ(Attributes(buffer_, 3, 2, 5), std::vector<WORD>(5, 0x0C));
    EXPECT_EQ(Attributes(buffer_, 8, 2, 1), std::vector<WORD>{0x07});
    EXPECT_EQ(CursorOf(buffer_).x, 1);
    EXPECT_EQ(CursorOf(buffer_).y, 1);
}

TEST_F(Win32ConsoleInConsole, CursorMovesWhereItIsSet) {
    console_.SetCursorPosition({7, 4});
    EXPECT_EQ(CursorOf(buffer_).x, 7);
    EXPECT_EQ(CursorOf(buffer_).y, 4);
}

TEST_F(Win32ConsoleInConsole, FilledCellsTakeCharacterAndAttribute) {
    console_.FillCells({2, 1}, 4, '#', 0x2F);
    EXPECT_EQ(Text(buffer_, 1, 1, 6), " #### ");
    EXPECT_EQ(Attributes(buffer_, 2, 1, 4), std::vector<WORD>(4, 0x2F));
}

TEST_F(Win32ConsoleInConsole, ScrollingMovesTheWindowRowsUpAndBlanksItsBottomRow) {
    PaintRowLetters();
    // The edges are inclusive: columns 2 to 9 and rows 1 to 4, which hold b, c, d, e. After the
    // scroll rows 1 to 3 hold c, d, e and row 4 is blank; the f of row 5 must not be drawn in.
    const Rect window{2, 1, 9, 4};
    console_.ScrollWindowUp(window, 0x1F);
    // Inside the window each row now holds the row below it; the bottom row is blank.
    EXPECT_EQ(Text(buffer_, 2, 1, 8), std::string(8, 'c'));
    EXPECT_EQ(Text(buffer_, 2, 3, 8), std::string(8, 'e'));
    EXPECT_EQ(Text(buffer_, 2, 4, 8), std::string(8, ' '));
    EXPECT_EQ(Attributes(buffer_, 2, 4, 8), std::vector<WORD>(8, 0x1F));
    // Nothing outside the window changes.
    EXPECT_EQ(Text(buffer_, 0, 0, kWidth), std::string(kWidth, 'a'));
    EXPECT_EQ(Text(buffer_, 0, 1, 2), "bb");
    EXPECT_EQ(Text(buffer_, 10, 1, 2), "bb");
    EXPECT_EQ(Text(buffer_, 0, 5, kWidth), std::string(kWidth, 'f'));
    EXPECT_EQ(Attributes(buffer_, 10, 4, 1), std::vector<WORD>{0x07});
}

TEST_F(Win32ConsoleInConsole, EveryCallAddressesStandardOutputAsItIsThen) {
    const HANDLE other = NewBuffer();
    SetStdHandle(STD_OUTPUT_HANDLE, other);
    console_.WriteCells({0, 0}, "xy", 7);
    console_.FillCells({0, 1}, 2, 'z', 7);
    EXPECT_EQ(Text(other, 0, 0, 2), "xy");
    EXPECT_EQ(Text(other, 0, 1, 2), "zz");
    EXPECT_EQ(Text(buffer_, 0, 0, 2), "  ");
    SetStdHandle(STD_OUTPUT_HANDLE, buffer_);
    CloseHandle(other);
}

TEST_F(Win32ConsoleInConsole, OutputCodePageIsReadAndSet) {
    const std::uint32_t original = console_.GetOutputCodePage();
    // Picks a page that differs from the current one, 437 when that is 850 and 850 otherwise, so
    // that the change can be seen. It is put back below because the console keeps it for later
    // checks.
    const std::uint32_t other = original == 850 ? 437 : 850;
    console_.SetOutputCodePage(other);
    EXPECT_EQ(console_.GetOutputCodePage(), other);
    EXPECT_EQ(GetConsoleOutputCP(), other);
    console_.SetOutputCodePage(original);
    EXPECT_EQ(console_.GetAnsiCodePage(), GetACP());
}

TEST_F(Win32ConsoleInConsole, InputModeFoundAtStartIsPutBackAtTheEnd) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    SetConsoleMode(input, kEnableProcessedInput | kEnableLineInput | kEnableEchoInput);
    {
        // A second console in its own scope: its destructor runs at the closing brace, before the
        // mode is read again. The processed-input bit is cleared inside, so finding all three bits
        // set afterwards shows the mode was put back.
        Win32Console console;
        std::uint32_t mode = 0;
        ASSERT_TRUE(console.GetInputMode(mode));
        console.SetInputMode(mode & ~kEnableProcessedInput);
        ASSERT_TRUE(console.GetInputMode(mode));
        EXPECT_EQ(mode & kEnableProcessedInput, 0u);
    }
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    EXPECT_EQ(mode, kEnableProcessedInput | kEnableLineInput | kEnableEchoInput);
}

INPUT_RECORD KeyInput(bool down, WORD virtualKey, WORD scan, char c, DWORD state) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.wVirtualScanCode = scan;
    record.Event.KeyEvent.uChar.AsciiChar = c;
    record.Event.KeyEvent.dwControlKeyState = state;
    return record;
}

TEST_F(Win32ConsoleInConsole, ConsoleInputRecordsComeOutWhole) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    EXPECT_EQ(console_.GetNumberOfInputEvents(), 0u);
    // With mouse input on, the console keeps mouse events too.
    SetConsoleMode(input, kEnableLineInput | kEnableEchoInput | ENABLE_MOUSE_INPUT);
    INPUT_RECORD mouse{};
    mouse.EventType = MOUSE_EVENT;
    mouse.Event.MouseEvent.dwEventFlags = MOUSE_MOVED;
    const INPUT_RECORD cases[] = {KeyInput(true, 0x24, 71, 0, kEnhancedKey | kShiftPressed),
                                  KeyInput(true, 'A', 30, 'A', kShiftPressed),
                                  KeyInput(false, 0x12, 56, 0, 0), mouse};
    // One record at a time, as Wine's console loses some of several written together.
    for (const INPUT_RECORD& queued : cases) {
        DWORD written = 0;
        ASSERT_TRUE(WriteConsoleInputA(input, &queued, 1, &written));
        // The limit of the wait is twice the allowed time, so a wait that runs out fails clearly.
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        const DWORD start = GetTickCount();
        console_.WaitForInput(20000);
        EXPECT_LT(GetTickCount() - start, 10000u) << "the wait did not end with input there";
        ASSERT_EQ(console_.GetNumberOfInputEvents(), 1u);
        InputRecord record;
        console_.ReadInputRecord(record);
        EXPECT_EQ(record.eventType, queued.EventType);
        if (queued.EventType == KEY_EVENT) {
            const KEY_EVENT_RECORD& key = queued.Event.KeyEvent;
            EXPECT_EQ(record.key, (KeyEventRecord{key.bKeyDown != FALSE, key.wVirtualKeyCode,
                                                  key.wVirtualScanCode, key.uChar.AsciiChar,
                                                  key.dwControlKeyState}));
        }
    }
    EXPECT_EQ(console_.GetNumberOfInputEvents(), 0u);
}

TEST_F(Win32ConsoleInConsole, InputThatIsAFileIsNoConsoleAndIsReadByteByByte) {
    char tempFolder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, tempFolder);
    const std::string path = std::string(tempFolder) + "orv_console_input.txt";
    // The temporary stream closes at the end of this statement, which writes the bytes out and
    // frees the file for the exclusive open below (share mode 0). Binary mode keeps the line
    // ending as written.
    std::ofstream(path, std::ios::binary) << "a\r\n";
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const HANDLE consoleInput = GetStdHandle(STD_INPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, file);
    std::uint32_t mode = 0;
    EXPECT_FALSE(console_.GetInputMode(mode));
    EXPECT_EQ(console_.GetNumberOfInputEvents(), 0u);
    std::string read;
    char byte = 0;
    while (console_.ReadInputByte(byte)) {
        read += byte;
    }
    EXPECT_EQ(read, "a\r\n");
    // TearDown restores the input mode through the standard input handle, so the console's handle
    // must be back before the file is closed.
    SetStdHandle(STD_INPUT_HANDLE, consoleInput);
    CloseHandle(file);
    std::remove(path.c_str());
}

TEST_F(Win32ConsoleInConsole, SystemIsOfTheNtFamily) {
    EXPECT_EQ(console_.GetPlatformId(), kPlatformWin32Nt);
}

TEST_F(Win32ConsoleInConsole, DefineDosDeviceIsFoundInKernel32) {
    EXPECT_TRUE(console_.ResolveDefineDosDevice());
}

} // namespace
} // namespace orv::platform
