/*
 * Plays a console without a screen: output lands in a row-major vector of cells, scripted keys
 * wait in a queue with arrival times, and one virtual clock ties the two together. Sleep, Beep and
 * WaitForInput move that clock forward instead of blocking, and a queued record becomes readable
 * once the clock reaches its time. Callers are expected to see a nonzero GetNumberOfInputEvents
 * before ReadInputRecord, and to wait only while the script still holds a record. The remaining
 * calls mostly log their arguments or count themselves for later inspection.
 */
#include "platform/memory/memory_console.h"

#include <algorithm>
#include <stdexcept>

namespace orv::platform {

MemoryConsole::MemoryConsole(int width, int height, std::uint16_t attr)
    : size_{width, height}, cells_(static_cast<std::size_t>(width * height), Cell{' ', attr}),
      window_{0, 0, width - 1, height - 1}, cursor_{0, 0}, attr_(attr) {}

std::string MemoryConsole::Row(int y) const {
    std::string row;
    for (int x = 0; x < size_.x; ++x)
        row.push_back(cells_[static_cast<std::size_t>(y * size_.x + x)].ch);
    // On a blank row the search returns npos, and npos + 1 wraps to 0, so the whole string is
    // erased.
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
    // Logged once per call, even when the run is empty or starts outside the buffer.
    cellWriteCodePages.push_back(outputCodePage);
    for (char c : chars) {
        // A run is cut at the right edge, not wrapped: in 80 columns, "abc" at x = 78 stores a and
        // b and drops c.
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
    // Going from the top down reads each row before it is overwritten. A window of one row skips
    // the loop and is only blanked.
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
    if (inputRedirected)
        return false;
    mode = inputMode;
    return true;
}

void MemoryConsole::SetInputMode(std::uint32_t mode) {
    inputMode = mode;
}

void MemoryConsole::Type(const InputRecord& record, std::uint64_t atMs) {
    // Records keep the order typed; a later one never overtakes an earlier one.
    if (!input_.empty())
        atMs = std::max(atMs, input_.back().atMs);
    // Times in the queue therefore never decrease, so the front is always the next to arrive:
    // typing at 100 and then at 50 stores both at 100.
    input_.push_back({atMs, record});
}

std::uint32_t MemoryConsole::GetNumberOfInputEvents() {
    if (inputRedirected)
        return 0;
    return static_cast<std::uint32_t>(std::count_if(
        input_.begin(), input_.end(), [this](const TimedRecord& r) { return r.atMs <= clockMs; }));
}

void MemoryConsole::ReadInputRecord(InputRecord& record) {
    if (input_.empty() || input_.front().atMs > clockMs)
        throw std::logic_error("input record read while none is queued");
    record = input_.front().record;
    input_.pop_front();
}

void MemoryConsole::WaitForInput(std::uint32_t timeoutMs) {
    inputWaits.push_back(timeoutMs);
    if (inputRedirected || input_.empty())
        throw std::logic_error("waiting for keys that the script does not hold");
    // With the clock at 100 and the next record at 130, a timeout of 50 stops at 130 and one of 20
    // at 120. The inner max keeps a record that is already due from turning the clock back.
    clockMs = std::min(clockMs + timeoutMs, std::max(clockMs, input_.front().atMs));
}

bool MemoryConsole::ReadInputByte(char& byte) {
    if (!inputRedirected || streamPosition_ >= inputStream.size())
        return false;
    byte = inputStream[streamPosition_++];
    return true;
}

void MemoryConsole::Sleep(std::uint32_t ms) {
    sleeps.push_back(ms);
    clockMs += ms;
}

void MemoryConsole::Beep(std::uint32_t frequency, std::uint32_t ms) {
    // Stamped before the clock moves, so the event holds the tone's start.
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
    // The clock stays put, because a device tone sounds while the caller carries on.
    tones.push_back({ToneEvent::Kind::DeviceSet, clockMs, frequency, durationMs});
}

void MemoryConsole::CloseBeepDevice() {
    ++closeCalls;
    deviceOpen = false;
}

void MemoryConsole::LendToChild() {
    lentToChild = true;
    ++lendings;
}

void MemoryConsole::TakeBackFromChild() {
    lentToChild = false;
}

void MemoryConsole::WriteAsChild(std::string_view text) {
    for (char c : text) {
        if (c == '\n') {
            cursor_.x = 0;
            ++cursor_.y;
        } else {
            At(cursor_.x, cursor_.y) = {c, attr_};
            ++cursor_.x;
        }
        // The wrap happens as soon as the last column is filled, so a line feed right after a full
        // row moves down a second row.
        if (cursor_.x == size_.x) {
            cursor_.x = 0;
            ++cursor_.y;
        }
        // One character moves the cursor down by at most one row, so a single scroll is enough to
        // bring it back inside before the next write.
        if (cursor_.y == size_.y) {
            ScrollWindowUp({0, 0, size_.x - 1, size_.y - 1}, attr_);
            --cursor_.y;
        }
    }
}

} // namespace orv::platform
