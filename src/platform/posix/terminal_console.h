// The console of a program running in a POSIX terminal: the terminal's screen at start-up is the
// console window, cells are drawn with cursor-positioning and colour sequences, and the terminal
// mode and the termination signals are taken over for the program's lifetime.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "platform/console_port.h"
#include "platform/posix/pc_speaker.h"
#include "platform/posix/terminal_input_splitter.h"
#include "platform/posix/terminal_key_decoder.h"
#include "platform/posix/undo_stack.h"

namespace orv::platform::posix {

// Where a cursor read takes the cursor from.
enum class CursorSource {
    // The position the program last set, asking the terminal only when the cursor may have moved
    // without the program (at start-up and after InvalidateCursor).
    kTracked,
    // The terminal's answer to a position request, at every read.
    kQueried,
};

struct TerminalConsoleOptions {
    int inputFd = STDIN_FILENO;
    int outputFd = STDOUT_FILENO;
    CursorSource cursorSource = CursorSource::kTracked;
    // How long a cursor read waits for the terminal's answer before it keeps the tracked cursor.
    std::chrono::milliseconds reportTimeout{500};
    // How long the rest of a key's sequence is waited for before what came is taken as it stands
    // (an Esc on its own is the Esc key).
    std::chrono::milliseconds keySequenceTimeout{100};
    // The controlling terminal: the cursor is asked for there when standard input is not the
    // terminal of standard output, and the bell rings there when standard output is no terminal.
    // None: neither happens.
    const char* controllingTerminal = "/dev/tty";
    bool handleTerminationSignals = true;
};

class TerminalConsole final : public ConsolePort {
  public:
    explicit TerminalConsole(const TerminalConsoleOptions& options = {});
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;
    ~TerminalConsole() override;

    // Someone else (a child program) may have written to the terminal: the next cursor read asks
    // the terminal, and the next cell output sets its colours afresh.
    void InvalidateCursor();

    bool GetScreenBufferInfo(ScreenBufferInfo& info) override;
    void SetCursorPosition(Coord pos) override;
    void WriteCells(Coord at, std::string_view chars, std::uint16_t attr) override;
    void FillCells(Coord at, int count, char ch, std::uint16_t attr) override;
    void ScrollWindowUp(Rect window, std::uint16_t fillAttr) override;

    std::uint32_t GetOutputCodePage() override { return outputCodePage_; }
    void SetOutputCodePage(std::uint32_t codePage) override { outputCodePage_ = codePage; }
    // The cell glyphs are those of code page 1252.
    std::uint32_t GetAnsiCodePage() override { return 1252; }

    bool GetInputMode(std::uint32_t& mode) override;
    void SetInputMode(std::uint32_t mode) override;
    void InstallControlHandler(ControlHandler handler) override;

    std::uint32_t GetNumberOfInputEvents() override;
    void ReadInputRecord(InputRecord& record) override;
    void WaitForInput(std::uint32_t timeoutMs) override;
    bool ReadInputByte(char& byte) override;

    std::uint32_t GetPlatformId() override { return kPlatformWin32Nt; }
    void SetActiveWindowNull() override {}
    void Sleep(std::uint32_t ms) override;
    void Beep(std::uint32_t frequency, std::uint32_t ms) override;

    bool ResolveDefineDosDevice() override { return true; }
    void DefineDosDevice(std::uint32_t, std::string_view, std::string_view) override {}
    bool OpenBeepDevice() override { return speaker_.OpenSystemSpeaker(); }
    void SetBeepDevice(std::uint32_t frequency, std::uint32_t) override {
        speaker_.SetTone(frequency);
    }
    void CloseBeepDevice() override { speaker_.Close(); }

    // While a child runs the terminal keeps the program's input settings, as a console keeps its
    // input mode: keys typed meanwhile are neither echoed nor translated and wait for the
    // program's next read, the interrupt and suspend keys stay as the program's input mode has
    // them. The output keeps the settings found at start-up, with the terminal's default colours.
    void LendToChild() override;
    // The program's settings back; the child moved the cursor, so it is asked for again.
    void TakeBackFromChild() override;

  private:
    void TakeOverTerminalMode();
    bool InsideWindow(Coord at) const;
    // How many of `wanted` cells from `at` fit on its row of the window.
    int CellsThatFit(Coord at, int wanted) const;
    void AppendCursorPosition(std::string& bytes, Coord at) const;
    void AppendAttribute(std::string& bytes, std::uint16_t attr);
    void Emit(std::string_view bytes) const;

    Coord ReadCursor();
    std::optional<CursorReport> AskTerminalForCursor();
    enum class Arrival { kReceived, kNothing, kEnded };
    // Takes what the terminal sends within `timeout`.
    Arrival ReceiveInput(std::chrono::milliseconds timeout);
    // Takes everything already sent; reports that come in late are dropped.
    void DrainInput();
    // Keyboard bytes the splitter has let through become keys, when they are the program's input.
    void DecodeKeyboardBytes();

    const TerminalConsoleOptions options_;
    int inputFd_ = -1;  // -1 unless the input is a terminal
    int outputFd_ = -1; // -1 unless the output is a terminal
    // The terminal whose bytes are read: the input, or else the output's terminal opened as the
    // controlling terminal, only to ask it for the cursor; -1 for none.
    int replyFd_ = -1;
    int controllingTerminalFd_ = -1;
    bool cursorQueriesPossible_ = false;
    Coord windowSize_;

    Coord cursor_;
    bool cursorKnown_ = false;
    // The program's own output moved the terminal's cursor away from `cursor_`.
    bool terminalCursorAway_ = false;
    std::optional<std::uint16_t> attributeInForce_;

    bool hasTerminalMode_ = false;
    termios foundMode_{};
    termios programMode_{};
    std::uint32_t inputMode_ = 0;

    std::uint32_t outputCodePage_ = 437;
    TerminalInputSplitter input_;
    TerminalKeyDecoder keys_;
    std::chrono::steady_clock::time_point keyBytesArrived_;
    bool inputEnded_ = false;
    PcSpeaker speaker_;
    UndoStack undo_;
};

} // namespace orv::platform::posix
