// The console port on the Windows console: each operation is the matching kernel32/user32 call.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/console_port.h"
#include "platform/win32/windows_api.h"

namespace orv::platform {

class Win32Console final : public ConsolePort {
  public:
    Win32Console();
    // Puts back the console input mode found at construction.
    ~Win32Console() override;
    Win32Console(const Win32Console&) = delete;
    Win32Console& operator=(const Win32Console&) = delete;

    bool GetScreenBufferInfo(ScreenBufferInfo& info) override;
    void SetCursorPosition(Coord pos) override;
    void WriteCells(Coord at, std::string_view chars, std::uint16_t attr) override;
    void FillCells(Coord at, int count, char ch, std::uint16_t attr) override;
    void ScrollWindowUp(Rect window, std::uint16_t fillAttr) override;

    std::uint32_t GetOutputCodePage() override;
    void SetOutputCodePage(std::uint32_t codePage) override;
    std::uint32_t GetAnsiCodePage() override;

    bool GetInputMode(std::uint32_t& mode) override;
    void SetInputMode(std::uint32_t mode) override;
    void InstallControlHandler(ControlHandler handler) override;

    std::uint32_t GetNumberOfInputEvents() override;
    void ReadInputRecord(InputRecord& record) override;
    // Waits on the input handle: some consoles, Wine's among them, deliver key events only to a
    // reader that waits on it.
    void WaitForInput(std::uint32_t timeoutMs) override;
    bool ReadInputByte(char& byte) override;

    std::uint32_t GetPlatformId() override;
    void SetActiveWindowNull() override;
    void Sleep(std::uint32_t ms) override;
    void Beep(std::uint32_t frequency, std::uint32_t ms) override;

    bool ResolveDefineDosDevice() override;
    void DefineDosDevice(std::uint32_t flags, std::string_view name,
                         std::string_view target) override;
    bool OpenBeepDevice() override;
    void SetBeepDevice(std::uint32_t frequency, std::uint32_t durationMs) override;
    void CloseBeepDevice() override;
    // A child shares the console as it is: the console's own attribute was never changed, and
    // the input mode the program set is the one the child should have.
    void LendToChild() override {}
    void TakeBackFromChild() override {}

  private:
    using DefineDosDeviceFunction = BOOL(WINAPI*)(DWORD, LPCSTR, LPCSTR);

    std::optional<DWORD> inputModeAtStart_;
    DefineDosDeviceFunction defineDosDevice_ = nullptr;
    HANDLE beepDevice_ = INVALID_HANDLE_VALUE;
};

} // namespace orv::platform
