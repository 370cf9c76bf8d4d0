// A console held in memory: a screen buffer of cells with a window anywhere inside it, a cursor,
// input mode and code pages, a virtual clock that records pauses instead of sleeping, and a record
// of tones and beep-device calls, and scripted keyboard input: key records that arrive at given
// times of the virtual clock, which waits for input advance. `redirected` makes every output call
// fail, as a console whose standard output goes to a file; `inputRedirected` makes standard input
// the byte stream `inputStream` in place of the console input.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/console_port.h"

namespace orv::platform {

struct Cell {
    char ch = ' ';
    std::uint16_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// One sound as the system would make it: through Beep, or a beep-device request.
struct ToneEvent {
    enum class Kind { Beep, DeviceSet };
    Kind kind;
    std::uint64_t atMs;
    std::uint32_t frequency;
    std::uint32_t durationMs;
    bool operator==(const ToneEvent&) const = default;
};

struct DeviceDefinition {
    std::uint32_t flags;
    std::string name;
    std::string target;
    bool operator==(const DeviceDefinition&) const = default;
};

class MemoryConsole : public ConsolePort {
  public:
    MemoryConsole(int width, int height, std::uint16_t attr = 0x07);

    // Test set-up and inspection.
    Cell& At(int x, int y) { return cells_[static_cast<std::size_t>(y * size_.x + x)]; }
    // The characters of buffer row `y`, without trailing blanks.
    std::string Row(int y) const;
    void SetWindow(Rect window) { window_ = window; }
    void SetCursor(Coord c) { cursor_ = c; }
    Coord CursorAt() const { return cursor_; }

    // Queues a record that becomes readable once the clock has reached `atMs`.
    void Type(const InputRecord& record, std::uint64_t atMs = 0);
    std::size_t UnreadInputRecords() const { return input_.size(); }

    bool redirected = false;
    bool inputRedirected = false;
    std::string inputStream;
    std::uint32_t inputMode = kEnableProcessedInput | kEnableLineInput | kEnableEchoInput;
    std::uint32_t outputCodePage = 850;
    std::uint32_t ansiCodePage = 1252;
    std::uint32_t platformId = kPlatformWin32Nt;
    bool defineDosDeviceResolvable = true;
    bool beepDeviceOpenable = true;

    std::uint64_t clockMs = 0;
    std::vector<std::uint32_t> sleeps;
    std::vector<ToneEvent> tones;
    std::vector<DeviceDefinition> definitions;
    int resolveCalls = 0;
    int openCalls = 0;
    int closeCalls = 0;
    bool deviceOpen = false;
    ControlHandler controlHandler = nullptr;
    int codePageChanges = 0;
    // The output code page in force at each WriteCells call.
    std::vector<std::uint32_t> cellWriteCodePages;
    int activeWindowCalls = 0;
    std::vector<std::uint32_t> inputWaits;

    bool GetScreenBufferInfo(ScreenBufferInfo& info) override;
    void SetCursorPosition(Coord pos) override;
    void WriteCells(Coord at, std::string_view chars, std::uint16_t attr) override;
    void FillCells(Coord at, int count, char ch, std::uint16_t attr) override;
    void ScrollWindowUp(Rect window, std::uint16_t fillAttr) override;
    std::uint32_t GetOutputCodePage() override { return outputCodePage; }
    void SetOutputCodePage(std::uint32_t codePage) override;
    std::uint32_t GetAnsiCodePage() override { return ansiCodePage; }
    bool GetInputMode(std::uint32_t& mode) override;
    void SetInputMode(std::uint32_t mode) override;
    void InstallControlHandler(ControlHandler handler) override { controlHandler = handler; }
    std::uint32_t GetNumberOfInputEvents() override;
    void ReadInputRecord(InputRecord& record) override;
    // Advances the clock to the next record's arrival or by `timeoutMs`, whichever comes first.
    // Waiting when the script holds nothing more would never end: that throws.
    void WaitForInput(std::uint32_t timeoutMs) override;
    bool ReadInputByte(char& byte) override;
    std::uint32_t GetPlatformId() override { return platformId; }
    void SetActiveWindowNull() override { ++activeWindowCalls; }
    void Sleep(std::uint32_t ms) override;
    void Beep(std::uint32_t frequency, std::uint32_t ms) override;
    bool ResolveDefineDosDevice() override;
    void DefineDosDevice(std::uint32_t flags, std::string_view name,
                         std::string_view target) override;
    bool OpenBeepDevice() override;
    void SetBeepDevice(std::uint32_t frequency, std::uint32_t durationMs) override;
    void CloseBeepDevice() override;
    void LendToChild() override;
    void TakeBackFromChild() override;

    // What a child's standard output does to the console while it is lent: the text at the
    // cursor in the console's own attribute, a line feed to the start of the next row, the whole
    // buffer scrolling up at its bottom.
    void WriteAsChild(std::string_view text);
    bool lentToChild = false;
    int lendings = 0;

  private:
    bool Inside(Coord c) const { return c.x >= 0 && c.y >= 0 && c.x < size_.x && c.y < size_.y; }

    struct TimedRecord {
        std::uint64_t atMs;
        InputRecord record;
    };

    Coord size_;
    std::vector<Cell> cells_;
    Rect window_;
    Coord cursor_;
    std::uint16_t attr_;
    std::deque<TimedRecord> input_;
    std::size_t streamPosition_ = 0;
};

} // namespace orv::platform
