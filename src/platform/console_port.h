// The operating-system seam of the screen layer: exactly the console, pause and tone services the
// layer needs, each in the shape of one Windows console call. The seam mirrors those calls one
// for one because the program's behaviour is defined in their terms (where the cursor goes when a
// line wraps, what scrolls, which attribute a cell keeps): with the seam that thin, all of that
// behaviour lives above it in shared code, is the same on every system and is tested on the
// in-memory console. A backend only translates: the Windows one calls the API, the terminal one
// turns each call into escape sequences and cursor reports.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv::platform {

// Screen-buffer coordinates counted from 0, as the Windows console counts them.
struct Coord {
    int x = 0;
    int y = 0;
};

// Inclusive rectangle in screen-buffer coordinates counted from 0.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct ScreenBufferInfo {
    Coord size;
    Coord cursor;
    std::uint16_t attributes = 0;
    Rect window;
};

// Console input mode bits the layer touches.
inline constexpr std::uint32_t kEnableProcessedInput = 0x0001;
inline constexpr std::uint32_t kEnableLineInput = 0x0002;
inline constexpr std::uint32_t kEnableEchoInput = 0x0004;

inline constexpr std::uint32_t kPlatformWin32Nt = 2;

inline constexpr std::uint32_t kDddRawTargetPath = 1;
inline constexpr std::uint32_t kDddRemoveDefinition = 2;

// Console control events as the system numbers them.
inline constexpr std::uint32_t kCtrlCEvent = 0;
inline constexpr std::uint32_t kCtrlBreakEvent = 1;
inline constexpr std::uint32_t kCtrlCloseEvent = 2;
inline constexpr std::uint32_t kCtrlLogoffEvent = 5;
inline constexpr std::uint32_t kCtrlShutdownEvent = 6;

// One console input event, in the shape of the Windows console's input record. Only key events
// carry data here; other events (mouse, focus, window size) arrive as their type alone.
inline constexpr std::uint16_t kKeyEvent = 0x0001;

struct KeyEventRecord {
    bool keyDown = false;
    std::uint16_t virtualKeyCode = 0;
    std::uint16_t virtualScanCode = 0;
    char asciiChar = 0;
    std::uint32_t controlKeyState = 0;
    bool operator==(const KeyEventRecord&) const = default;
};

struct InputRecord {
    std::uint16_t eventType = kKeyEvent;
    KeyEventRecord key; // meaningful only for a key event
    bool operator==(const InputRecord&) const = default;
};

// Control-key state bits of a key event.
inline constexpr std::uint32_t kRightAltPressed = 0x0001;
inline constexpr std::uint32_t kLeftAltPressed = 0x0002;
inline constexpr std::uint32_t kRightCtrlPressed = 0x0004;
inline constexpr std::uint32_t kLeftCtrlPressed = 0x0008;
inline constexpr std::uint32_t kShiftPressed = 0x0010;
inline constexpr std::uint32_t kEnhancedKey = 0x0100;

// Returns true when the event was handled; false passes it to the system's default handling,
// which ends the process. Called on whatever thread or signal context the system uses, so an
// implementation may only read plain settings.
using ControlHandler = bool (*)(std::uint32_t event);

class ConsolePort {
  public:
    virtual ~ConsolePort() = default;

    // --- console output (every call addresses standard output as it is at that moment) ---
    // False when standard output is not a console; `info` is left untouched then.
    virtual bool GetScreenBufferInfo(ScreenBufferInfo& info) = 0;
    virtual void SetCursorPosition(Coord pos) = 0;
    // Places a run of cells on one row, all with `attr`; the cursor does not move.
    virtual void WriteCells(Coord at, std::string_view chars, std::uint16_t attr) = 0;
    // Fills `count` cells of one row from `at` with `ch` in `attr`.
    virtual void FillCells(Coord at, int count, char ch, std::uint16_t attr) = 0;
    // Moves rows window.top+1 .. window.bottom up by one row inside `window` (the top row is
    // overwritten, nothing outside the window changes) and blanks the bottom row in `fillAttr`.
    virtual void ScrollWindowUp(Rect window, std::uint16_t fillAttr) = 0;

    // --- code pages ---
    virtual std::uint32_t GetOutputCodePage() = 0;
    virtual void SetOutputCodePage(std::uint32_t codePage) = 0;
    virtual std::uint32_t GetAnsiCodePage() = 0;

    // --- console input set-up ---
    virtual bool GetInputMode(std::uint32_t& mode) = 0;
    virtual void SetInputMode(std::uint32_t mode) = 0;
    virtual void InstallControlHandler(ControlHandler handler) = 0;

    // --- console input (standard input as it is at that moment) ---
    // Records queued on the console input; 0 when standard input is not a console.
    virtual std::uint32_t GetNumberOfInputEvents() = 0;
    // Removes the oldest queued record; only called while records are queued.
    virtual void ReadInputRecord(InputRecord& record) = 0;
    // Returns once input may have arrived, at the latest after `timeoutMs`.
    virtual void WaitForInput(std::uint32_t timeoutMs) = 0;
    // Standard input that is not a console (a file, a pipe): its next byte; false at its end.
    // One byte at a time, so that nothing past a line is taken from a stream that child programs
    // inherit.
    virtual bool ReadInputByte(char& byte) = 0;

    // --- system ---
    virtual std::uint32_t GetPlatformId() = 0;
    virtual void SetActiveWindowNull() = 0;
    virtual void Sleep(std::uint32_t ms) = 0;
    // Synchronous tone: returns after `ms` milliseconds.
    virtual void Beep(std::uint32_t frequency, std::uint32_t ms) = 0;

    // --- the beep device (continuous tones) ---
    virtual bool ResolveDefineDosDevice() = 0;
    virtual void DefineDosDevice(std::uint32_t flags, std::string_view name,
                                 std::string_view target) = 0;
    // Opens "\\.\DosBeep"; false when it cannot be opened.
    virtual bool OpenBeepDevice() = 0;
    // Sends the beep-set request: `frequency` for `durationMs` (0xFFFFFFFF: until changed).
    virtual void SetBeepDevice(std::uint32_t frequency, std::uint32_t durationMs) = 0;
    virtual void CloseBeepDevice() = 0;

    // --- sharing the console with a child program ---
    // A child program is about to write through its standard streams at the console's cursor, in
    // the console's own colour, with the console input in the mode the program set.
    virtual void LendToChild() = 0;
    // The child has ended; the cursor is wherever the child left it.
    virtual void TakeBackFromChild() = 0;
};

} // namespace orv::platform
