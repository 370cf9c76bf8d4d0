/*
 * Text is collected in process-wide state and flushed into the console's cells, with wrapping and
 * scrolling worked out here. Write and WriteLine fill the buffer through Append and end in
 * ScreenWrite, which switches the code page, reads the cursor back from the console, places runs
 * of cells, stores the cursor and restores the code page. Since each flush starts from the
 * console's own cursor, text a child has written is followed and not overwritten. ScreenStartup
 * has to come before the drawing calls, and ScreenShutdown returns the state to unbound.
 */
#include "console/screen.h"

#include <atomic>
#include <cassert>
#include <optional>
#include <string>

#include "console/line_input.h"
#include "console/tone.h"

namespace orv::console {

namespace {

constexpr std::size_t kOutputBufferSize = 256;
constexpr std::string_view kLineEnd = "\r\n";

// Absolute screen-buffer coordinates counted from 1.
struct CursorPosition {
    std::uint32_t x, y;
};

struct ScreenState {
    platform::ConsolePort* port = nullptr;
    std::uint8_t textAttr = 0;
    WindowBounds window{1, 1, 1, 1};
    CursorPosition cursor{1, 1};
    std::string output;
    // Set as start-up gets that far: shut-down gives back only what start-up took.
    std::optional<std::uint32_t> startupCodePage;
    std::uint32_t flushCodePage = 0;
    std::optional<std::uint32_t> startupInputMode;
    std::optional<Tone> tone;
};

ScreenState state;
// Read by the control-event handler: on Windows on a thread of the system's own, on Linux in a
// signal handler, where only a lock-free atomic may be touched.
std::atomic<bool> checkBreak{true};
static_assert(std::atomic<bool>::is_always_lock_free);

platform::ConsolePort& Port() {
    assert(state.port != nullptr && "screen layer used before ScreenStartup");
    return *state.port;
}

platform::Coord ToConsole(std::uint32_t x, std::uint32_t y) {
    return {static_cast<int>(x) - 1, static_cast<int>(y) - 1};
}

// Only a break while breaks are not checked is handled here; everything else goes on to the
// system, which ends the process.
bool ControlEvent(std::uint32_t event) {
    const bool isBreak = (event & 1) != 0;
    return isBreak && !checkBreak;
}

// Cells waiting to be placed: consecutive cells of one row in one attribute go out together.
class CellRun {
  public:
    // The first character fixes where the run starts, so Add has to be called before the cursor
    // moves on from that cell.
    void Add(char c) {
        if (cells_.empty())
            start_ = state.cursor;
        cells_.push_back(c);
    }
    void Place() {
        if (cells_.empty())
            return;
        Port().WriteCells(ToConsole(start_.x, start_.y), cells_, state.textAttr);
        cells_.clear();
    }

  private:
    CursorPosition start_{};
    std::string cells_;
};

// Row counts from 1 inside the window: with minY 5, row 1 gives 5 + 1 - 1 - 1 = 4, the same line
// in the port's zero-based coordinates.
void RemoveLine(std::uint32_t row) {
    const WindowBounds& w = state.window;
    platform::Rect area{static_cast<int>(w.minX) - 1, static_cast<int>(w.minY + row - 1) - 1,
                        static_cast<int>(w.maxX) - 1, static_cast<int>(w.maxY) - 1};
    Port().ScrollWindowUp(area, state.textAttr);
}

void ScrollWhileBelowWindow() {
    while (state.cursor.y > state.window.maxY) {
        RemoveLine(1);
        --state.cursor.y;
    }
}

// Column past the right edge: to the left edge of the next row.
bool WrapIfPastRightEdge() {
    // The wrap comes as soon as the last column is filled: 80 characters in columns 1 to 80 leave
    // x at 81, which becomes column 1 of the next row. A line end after them moves down once more
    // and leaves an empty row.
    if (state.cursor.x <= state.window.maxX)
        return false;
    state.cursor.x = state.window.minX;
    ++state.cursor.y;
    return true;
}

bool IsCursorControl(char c) {
    return c == '\a' || c == '\b' || c == '\n' || c == '\r';
}

void MoveForControl(char c) {
    switch (c) {
    case '\b':
        if (state.cursor.x > state.window.minX)
            --state.cursor.x;
        break;
    case '\n':
        // Moves down only and keeps the column, which is why kLineEnd carries a carriage return as
        // well.
        ++state.cursor.y;
        break;
    case '\r':
        state.cursor.x = state.window.minX;
        break;
    default: // the bell is silent and does not move
        break;
    }
}

void ScreenWrite() {
    SwitchToAnsiCodePage();
    GetScreenCursor();
    CellRun run;
    for (char c : state.output) {
        if (IsCursorControl(c)) {
            // Pending cells go out first, because WriteChar moves the cursor and may scroll the
            // row they belong to.
            run.Place();
            WriteChar(c);
            continue;
        }
        run.Add(c);
        ++state.cursor.x;
        if (WrapIfPastRightEdge()) {
            // The run remembers its starting row, so it has to be placed before scrolling shifts
            // that row up.
            run.Place();
            ScrollWhileBelowWindow();
        }
    }
    run.Place();
    SetScreenCursor();
    RestoreCodePage();
    state.output.clear();
}

void Append(std::string_view text) {
    for (char c : text) {
        state.output.push_back(c);
        // A text of 300 characters is flushed at 256; the last 44 wait for the caller's
        // ScreenWrite.
        if (state.output.size() == kOutputBufferSize)
            ScreenWrite();
    }
}

} // namespace

void ScreenStartup(platform::ConsolePort& port) {
    state = ScreenState{};
    state.port = &port;
    state.tone.emplace(port.GetPlatformId());
    port.SetActiveWindowNull();
    state.startupCodePage = port.GetOutputCodePage();

    platform::ScreenBufferInfo info{};
    port.GetScreenBufferInfo(info);
    state.textAttr = static_cast<std::uint8_t>(info.attributes & 0xFF);
    // The port's edges are zero-based and inclusive: columns 0 to 79 become 1 to 80.
    state.window = {static_cast<std::uint32_t>(info.window.left + 1),
                    static_cast<std::uint32_t>(info.window.top + 1),
                    static_cast<std::uint32_t>(info.window.right + 1),
                    static_cast<std::uint32_t>(info.window.bottom + 1)};
    ResetLineInput();

    std::uint32_t mode = 0;
    // If the mode cannot be read, startupInputMode stays empty and shut-down leaves the input mode
    // alone.
    if (port.GetInputMode(mode)) {
        state.startupInputMode = mode;
        port.SetInputMode(mode & ~platform::kEnableProcessedInput);
    }
    // Set before the handler is installed, since the handler can run at any moment from then on.
    checkBreak = true;
    port.InstallControlHandler(&ControlEvent);
}

void ScreenShutdown() {
    if (state.port == nullptr)
        return;
    platform::ConsolePort& port = Port();
    if (state.tone)
        state.tone->Shutdown(port);
    if (state.startupCodePage)
        port.SetOutputCodePage(*state.startupCodePage);
    // Leaving processed input off would take Ctrl+C away from whatever runs in the console next.
    if (state.startupInputMode)
        port.SetInputMode(*state.startupInputMode);
    // Clears the port, so a second shut-down returns at once.
    state = ScreenState{};
}

void TextColor(std::uint8_t color) {
    // 0x70 keeps the background colour and 0x8F takes the rest from the argument: attribute 0x17
    // with colour 0x0C gives 0x10 | 0x0C = 0x1C.
    state.textAttr = static_cast<std::uint8_t>((state.textAttr & 0x70) | (color & 0x8F));
}

std::uint8_t TextAttr() {
    return state.textAttr;
}

void ClrScr() {
    const WindowBounds& w = state.window;
    const int width = static_cast<int>(w.maxX - w.minX + 1);
    for (std::uint32_t row = w.minY; row <= w.maxY; ++row)
        Port().FillCells(ToConsole(w.minX, row), width, ' ', state.textAttr);
    GotoXY(1, 1);
}

void GotoXY(std::uint8_t x, std::uint8_t y) {
    const WindowBounds& w = state.window;
    if (x < 1 || y < 1 || x > w.maxX - w.minX + 1 || y > w.maxY - w.minY + 1)
        return;
    // In a window whose top row is 101, y = 1 gives absolute row 101.
    state.cursor = {w.minX + x - 1, w.minY + y - 1};
    SetScreenCursor();
}

void Write(std::string_view text) {
    Append(text);
    ScreenWrite();
}

void WriteLine(std::string_view text) {
    Append(text);
    Append(kLineEnd);
    ScreenWrite();
}

void Delay(std::uint16_t ms) {
    Port().Sleep(ms);
}

void Sound(std::uint16_t frequency) {
    // The tone object exists only between ScreenStartup and ScreenShutdown.
    state.tone->Sound(Port(), frequency);
}

void NoSound() {
    state.tone->NoSound(Port());
}

void LendConsoleToChild() {
    Port().LendToChild();
}

void TakeConsoleBackFromChild() {
    Port().TakeBackFromChild();
}

// Works on the layer's cursor alone: the caller reads it with GetScreenCursor beforehand and
// stores it with SetScreenCursor afterwards, as ScreenWrite does. Wrapping comes before scrolling
// because it can push the cursor below the window.
void WriteChar(char c) {
    if (IsCursorControl(c)) {
        MoveForControl(c);
    } else {
        Port().WriteCells(ToConsole(state.cursor.x, state.cursor.y), std::string_view(&c, 1),
                          state.textAttr);
        ++state.cursor.x;
    }
    WrapIfPastRightEdge();
    ScrollWhileBelowWindow();
}

platform::ConsolePort& BoundConsole() {
    return Port();
}

void GetScreenCursor() {
    platform::ScreenBufferInfo info{};
    if (Port().GetScreenBufferInfo(info))
        state.cursor = {static_cast<std::uint32_t>(info.cursor.x + 1),
                        static_cast<std::uint32_t>(info.cursor.y + 1)};
    else
        state.cursor = {1, 1};
}

void SetScreenCursor() {
    Port().SetCursorPosition(ToConsole(state.cursor.x, state.cursor.y));
}

// There is one slot for the saved page, so calls must not nest: a second switch would save the
// ANSI page, and the original would be lost to RestoreCodePage.
void SwitchToAnsiCodePage() {
    state.flushCodePage = Port().GetOutputCodePage();
    Port().SetOutputCodePage(Port().GetAnsiCodePage());
}

void RestoreCodePage() {
    Port().SetOutputCodePage(state.flushCodePage);
}

WindowBounds Window() {
    return state.window;
}

} // namespace orv::console
