/*
 * Carries out console operations through Win32 calls on the standard handles, which are looked up
 * at each use rather than kept. The constructor records the input mode and the destructor puts it
 * back; ControlTrampoline does the same when it lets a control event through, since the process
 * may then end without running destructors. It works through the two atomics, having no object to
 * reach. DefineDosDevice does nothing until ResolveDefineDosDevice has succeeded, and
 * SetBeepDevice needs the device that OpenBeepDevice opened and CloseBeepDevice has not yet
 * closed.
 */
#include "platform/win32/win32_console.h"

#include <atomic>
#include <vector>

namespace orv::platform {
namespace {

// The control-event handler runs on a thread the system starts, so what it reads is atomic.
std::atomic<ControlHandler> installedHandler{nullptr};
// Input mode to put back when a control event is passed on and the system ends the process;
// negative while no console has recorded one.
std::atomic<std::int64_t> inputModeToRestoreOnEnd{-1};

// The standard handles belong to the process: they are borrowed here and must not be closed.
HANDLE Output() {
    return GetStdHandle(STD_OUTPUT_HANDLE);
}
HANDLE Input() {
    return GetStdHandle(STD_INPUT_HANDLE);
}

COORD ToCoord(Coord c) {
    return COORD{static_cast<SHORT>(c.x), static_cast<SHORT>(c.y)};
}

SMALL_RECT ToSmallRect(Rect r) {
    return SMALL_RECT{static_cast<SHORT>(r.left), static_cast<SHORT>(r.top),
                      static_cast<SHORT>(r.right), static_cast<SHORT>(r.bottom)};
}

// TRUE ends the handling of the event. FALSE passes it to the next handler in the chain, in the
// end the system's default one, which ends the process, so the input mode has to be put back
// before FALSE is returned.
BOOL WINAPI ControlTrampoline(DWORD event) {
    const ControlHandler handler = installedHandler.load();
    if (handler != nullptr && handler(event)) {
        return TRUE;
    }
    const std::int64_t mode = inputModeToRestoreOnEnd.load();
    if (mode >= 0) {
        SetConsoleMode(Input(), static_cast<DWORD>(mode));
    }
    return FALSE;
}

} // namespace

Win32Console::Win32Console() {
    DWORD mode = 0;
    // The call fails when input is redirected to a file or pipe; no mode is recorded then, and the
    // destructor changes nothing.
    if (GetConsoleMode(Input(), &mode)) {
        inputModeAtStart_ = mode;
        inputModeToRestoreOnEnd.store(mode);
    }
}

Win32Console::~Win32Console() {
    if (inputModeAtStart_) {
        SetConsoleMode(Input(), *inputModeAtStart_);
    }
}

// On failure `info` stays as it was. The window's right and bottom are inclusive, so its width is
// right - left + 1.
bool Win32Console::GetScreenBufferInfo(ScreenBufferInfo& info) {
    CONSOLE_SCREEN_BUFFER_INFO csbi{};
    if (!GetConsoleScreenBufferInfo(Output(), &csbi)) {
        return false;
    }
    info.size = {csbi.dwSize.X, csbi.dwSize.Y};
    info.cursor = {csbi.dwCursorPosition.X, csbi.dwCursorPosition.Y};
    info.attributes = csbi.wAttributes;
    info.window = {csbi.srWindow.Left, csbi.srWindow.Top, csbi.srWindow.Right,
                   csbi.srWindow.Bottom};
    return true;
}

void Win32Console::SetCursorPosition(Coord pos) {
    SetConsoleCursorPosition(Output(), ToCoord(pos));
}

void Win32Console::WriteCells(Coord at, std::string_view chars, std::uint16_t attr) {
    if (chars.empty()) {
        return;
    }
    const HANDLE out = Output();
    const auto length = static_cast<DWORD>(chars.size());
    // Characters and colours go out in separate calls, and the second wants one attribute per
    // character. Neither call moves the cursor.
    const std::vector<WORD> attributes(chars.size(), attr);
    DWORD written = 0;
    WriteConsoleOutputCharacterA(out, chars.data(), length, ToCoord(at), &written);
    WriteConsoleOutputAttribute(out, attributes.data(), length, ToCoord(at), &written);
}

// `count` must not be negative, as the cast to DWORD would turn it into a huge number.
void Win32Console::FillCells(Coord at, int count, char ch, std::uint16_t attr) {
    const HANDLE out = Output();
    DWORD written = 0;
    FillConsoleOutputAttribute(out, attr, static_cast<DWORD>(count), ToCoord(at), &written);
    FillConsoleOutputCharacterA(out, ch, static_cast<DWORD>(count), ToCoord(at), &written);
}

// Moves the rows below the top one up by one and fills the row laid bare. With top 2 and bottom
// 10, rows 3 to 10 land on 2 to 9, and row 10 becomes spaces in `fillAttr`. The clip rectangle
// keeps cells outside the window unchanged.
void Win32Console::ScrollWindowUp(Rect window, std::uint16_t fillAttr) {
    const SMALL_RECT moved =
        ToSmallRect({window.left, window.top + 1, window.right, window.bottom});
    const SMALL_RECT clip = ToSmallRect(window);
    CHAR_INFO blank{};
    blank.Char.AsciiChar = ' ';
    blank.Attributes = fillAttr;
    ScrollConsoleScreenBufferA(Output(), &moved, &clip, ToCoord({window.left, window.top}), &blank);
}

std::uint32_t Win32Console::GetOutputCodePage() {
    return GetConsoleOutputCP();
}

void Win32Console::SetOutputCodePage(std::uint32_t codePage) {
    SetConsoleOutputCP(codePage);
}

std::uint32_t Win32Console::GetAnsiCodePage() {
    return GetACP();
}

bool Win32Console::GetInputMode(std::uint32_t& mode) {
    DWORD current = 0;
    if (!GetConsoleMode(Input(), &current)) {
        return false;
    }
    mode = current;
    return true;
}

void Win32Console::SetInputMode(std::uint32_t mode) {
    SetConsoleMode(Input(), mode);
}

void Win32Console::InstallControlHandler(ControlHandler handler) {
    // The trampoline is registered once; a later call only changes whom it calls.
    if (installedHandler.exchange(handler) == nullptr) {
        SetConsoleCtrlHandler(ControlTrampoline, TRUE);
    }
}

// Counts unread records of every kind, not just keys; a failed call reads as an empty queue.
std::uint32_t Win32Console::GetNumberOfInputEvents() {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(Input(), &count)) {
        return 0;
    }
    return count;
}

// Takes one record off the queue, blocking while there is none. For an event other than a key,
// `key` keeps its default values, so the caller must look at `eventType` first.
void Win32Console::ReadInputRecord(InputRecord& record) {
    INPUT_RECORD input{};
    DWORD read = 0;
    ReadConsoleInputA(Input(), &input, 1, &read);
    record = InputRecord{.eventType = input.EventType, .key = {}};
    if (read == 1 && input.EventType == KEY_EVENT) {
        const KEY_EVENT_RECORD& key = input.Event.KeyEvent;
        record.key = KeyEventRecord{.keyDown = key.bKeyDown != FALSE,
                                    .virtualKeyCode = key.wVirtualKeyCode,
                                    .virtualScanCode = key.wVirtualScanCode,
                                    .asciiChar = key.uChar.AsciiChar,
                                    .controlKeyState = key.dwControlKeyState};
    }
}

// Returns on input or when the time is up without telling which, so the caller has to look at the
// queue afterwards.
void Win32Console::WaitForInput(std::uint32_t timeoutMs) {
    WaitForSingleObject(Input(), timeoutMs);
}

bool Win32Console::ReadInputByte(char& byte) {
    DWORD read = 0;
    // ReadFile also succeeds at the end of redirected input, with 0 bytes read, hence the second
    // test.
    return ReadFile(Input(), &byte, 1, &read, nullptr) && read == 1;
}

std::uint32_t Win32Console::GetPlatformId() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!GetVersionExA(&version)) {
        return 0;
    }
    return version.dwPlatformId;
}

void Win32Console::SetActiveWindowNull() {
    SetActiveWindow(nullptr);
}

void Win32Console::Sleep(std::uint32_t ms) {
    ::Sleep(ms);
}

void Win32Console::Beep(std::uint32_t frequency, std::uint32_t ms) {
    ::Beep(frequency, ms);
}

bool Win32Console::ResolveDefineDosDevice() {
    const HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    if (kernel32 == nullptr) {
        return false;
    }
    // The entry is looked up by name at run time, as its presence differs between systems.
    defineDosDevice_ = reinterpret_cast<DefineDosDeviceFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel32, "DefineDosDeviceA")));
    return defineDosDevice_ != nullptr;
}

void Win32Console::DefineDosDevice(std::uint32_t flags, std::string_view name,
                                   std::string_view target) {
    if (defineDosDevice_ == nullptr) {
        return;
    }
    // A view need not end in a zero character, which the system call relies on, so both texts are
    // copied.
    const std::string deviceName(name);
    const std::string targetPath(target);
    defineDosDevice_(flags, deviceName.c_str(), targetPath.c_str());
}

bool Win32Console::OpenBeepDevice() {
    // Access 0 opens the device for neither reading nor writing. The handle is kept for
    // SetBeepDevice until CloseBeepDevice.
    beepDevice_ =
        CreateFileA("\\\\.\\DosBeep", 0, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return beepDevice_ != INVALID_HANDLE_VALUE;
}

void Win32Console::SetBeepDevice(std::uint32_t frequency, std::uint32_t durationMs) {
    constexpr DWORD kIoctlBeepSet = 0x10000;
    struct BeepSetRequest {
        std::uint32_t frequency;
        std::uint32_t duration;
    } request{frequency, durationMs};
    // The device gets the raw bytes of the struct, so its two 32-bit fields must lie side by side
    // without padding.
    static_assert(sizeof(request) == 8);
    DWORD returned = 0;
    DeviceIoControl(beepDevice_, kIoctlBeepSet, &request, sizeof(request), nullptr, 0, &returned,
                    nullptr);
}

void Win32Console::CloseBeepDevice() {
    CloseHandle(beepDevice_);
    beepDevice_ = INVALID_HANDLE_VALUE;
}

} // namespace orv::platform
