#include "platform/memory/memory_console.h"

namespace orv::platform {

MemoryConsole::MemoryConsole(int width, int height, std::uint16_t attr)
    : size_{width, height}, cells_(static_cast<std::size_t>(width * height), Cell{' ', attr}),
      window_{0, 0, width - 1, height - 1}, cursor_{0, 0}, attr_(attr) {}

std::string MemoryConsole::Row(int y) const {
    std::string row;
    for (int x = 0; x < size_.x; ++x)
        row.push_back(cells_[static_cast<std::size_t>(y * size_.x + x)].ch);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

bool MemoryConsole::GetScreenBufferInfo(ScreenBufferInfo& info) {
    if (redirected)
        return false;
    info = {size_, cursor_, attr_, window_};
    return true;
}

void MemoryConsole::SetCursorPosition(Coord pos) {
    if (!redirected && Inside(pos))
        cursor_ = pos;
}

void MemoryConsole::WriteCells(Coord at, std::string_view chars, std::uint16_t attr) {
    if (redirected)
        return;
    cellWriteCodePages.push_back(outputCodePage);
    for (char c : chars) {
        if (!Inside(at))
            return;
        At(at.x, at.y) = {c, attr};
        ++at.x;
    }
}

void MemoryConsole::FillCells(Coord at, int count, char ch, std::uint16_t attr) {
    if (redirected)
        return;
    for (int i = 0; i < count && Inside(at); ++i, ++at.x)
        At(at.x, at.y) = {ch, attr};
}

void MemoryConsole::ScrollWindowUp(Rect window, std::uint16_t fillAttr) {
    if (redirected)
        return;
    for (int y = window.top; y < window.bottom; ++y)
        for (int x = window.left; x <= window.right; ++x)
            if (Inside({x, y + 1}))
                At(x, y) = At(x, y + 1);
    FillCells({window.left, window.bottom}, window.right - window.left + 1, ' ', fillAttr);
}

void MemoryConsole::SetOutputCodePage(std::uint32_t codePage) {
    outputCodePage = codePage;
    ++codePageChanges;
}

bool MemoryConsole::GetInputMode(std::uint32_t& mode) {
    mode = inputMode;
    return true;
}

void MemoryConsole::SetInputMode(std::uint32_t mode) {
    inputMode = mode;
}

void MemoryConsole::Sleep(std::uint32_t ms) {
    sleeps.push_back(ms);
    clockMs += ms;
}

void MemoryConsole::Beep(std::uint32_t frequency, std::uint32_t ms) {
    tones.push_back({ToneEvent::Kind::Beep, clockMs, frequency, ms});
    clockMs += ms;
}

bool MemoryConsole::ResolveDefineDosDevice() {
    ++resolveCalls;
    return defineDosDeviceResolvable;
}

void MemoryConsole::DefineDosDevice(std::uint32_t flags, std::string_view name,
                                    std::string_view target) {
    definitions.push_back({flags, std::string(name), std::string(target)});
}

bool MemoryConsole::OpenBeepDevice() {
    ++openCalls;
    deviceOpen = beepDeviceOpenable;
    return deviceOpen;
}

void MemoryConsole::SetBeepDevice(std::uint32_t frequency, std::uint32_t durationMs) {
    tones.push_back({ToneEvent::Kind::DeviceSet, clockMs, frequency, durationMs});
}

void MemoryConsole::CloseBeepDevice() {
    ++closeCalls;
    deviceOpen = false;
}

} // namespace orv::platform
