#include "platform/posix/terminal_console.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include "platform/posix/cell_glyphs.h"
#include "platform/posix/sgr_colours.h"
#include "platform/posix/terminal_mode.h"
#include "platform/posix/terminal_reset.h"
#include "platform/posix/termination_signals.h"

namespace orv::platform::posix {

namespace {

// The console's attribute at start-up: light grey on black.
constexpr std::uint16_t kStartupAttribute = 0x07;
constexpr Coord kFallbackWindowSize{.x = 80, .y = 24};
constexpr std::string_view kCursorPositionRequest = "\x1b[6n";
// Delete Line: the rows below the cursor move up inside the scrolling region and a blank row
// comes in at its bottom. Unlike Index or scroll-up at a region that starts on the top line, it
// never moves the deleted row into the terminal's scroll-back; the Linux virtual console
// understands it too.
constexpr std::string_view kDeleteLine = "\x1b[M";
constexpr std::string_view kResetScrollRegion = "\x1b[r";

int TerminalFdOrNone(int fd) {
    return ::isatty(fd) == 1 ? fd : -1;
}

bool SameTerminal(int firstFd, int secondFd) {
    struct stat first {};
    struct stat second {};
    if (::fstat(firstFd, &first) == 0 && ::fstat(secondFd, &second) == 0 &&
        S_ISCHR(first.st_mode) && first.st_rdev == second.st_rdev) {
        return true;
    }
    // A terminal opened as /dev/tty has that file's device number, not the terminal's: both are
    // the controlling terminal when both belong to the process's session.
    const pid_t session = ::tcgetsid(firstFd);
    return session != -1 && session == ::tcgetsid(secondFd);
}

Coord ScreenSize(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return kFallbackWindowSize;
    }
    return Coord{.x = size.ws_col, .y = size.ws_row};
}

// The controlling terminal when it is the one `outputFd` writes to; -1 otherwise.
int OpenTerminalOf(int outputFd, const char* controllingTerminal) {
    if (outputFd < 0 || controllingTerminal == nullptr) {
        return -1;
    }
    const int fd = ::open(controllingTerminal, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && !SameTerminal(fd, outputFd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void PauseFor(std::chrono::milliseconds duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    timespec remaining{.tv_sec = static_cast<time_t>(seconds.count()),
                       .tv_nsec =
                           static_cast<long>(std::chrono::nanoseconds(duration - seconds).count())};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

} // namespace

TerminalConsole::TerminalConsole(const TerminalConsoleOptions& options)
    : options_(options), inputFd_(TerminalFdOrNone(options.inputFd)),
      outputFd_(TerminalFdOrNone(options.outputFd)) {
    if (outputFd_ >= 0) {
        windowSize_ = ScreenSize(outputFd_);
    }
    if (inputFd_ >= 0) {
        replyFd_ = inputFd_;
    } else {
        // Standard input is elsewhere: the cursor is still the terminal's to tell.
        controllingTerminalFd_ = OpenTerminalOf(outputFd_, options.controllingTerminal);
        replyFd_ = controllingTerminalFd_;
        if (controllingTerminalFd_ >= 0) {
            undo_.Push([this] { ::close(controllingTerminalFd_); });
        }
    }
    cursorQueriesPossible_ = replyFd_ >= 0 && outputFd_ >= 0 && SameTerminal(replyFd_, outputFd_);
    hasTerminalMode_ = replyFd_ >= 0 && ::tcgetattr(replyFd_, &foundMode_) == 0;
    if (options_.handleTerminationSignals) {
        // Installed before the terminal changes, removed after it is restored.
        InstallTerminationSignals(TerminalRescue{.modeFd = hasTerminalMode_ ? replyFd_ : -1,
                                                 .mode = foundMode_,
                                                 .outputFd = outputFd_},
                                  undo_);
    }
    if (hasTerminalMode_) {
        TakeOverTerminalMode();
    }
    if (outputFd_ >= 0) {
        undo_.Push([this] { Emit(kTerminalResetSequence); });
    }
}

TerminalConsole::~TerminalConsole() {
    undo_.RunAll();
}

void TerminalConsole::TakeOverTerminalMode() {
    inputMode_ = ConsoleInputModeOf(foundMode_);
    programMode_ = ProgramTerminalMode(foundMode_);
    ::tcsetattr(replyFd_, TCSANOW, &programMode_);
    // TCSANOW: keys typed ahead stay queued for whoever reads the terminal next.
    undo_.Push([this] { ::tcsetattr(replyFd_, TCSANOW, &foundMode_); });
}

void TerminalConsole::InvalidateCursor() {
    cursorKnown_ = false;
    terminalCursorAway_ = false;
    attributeInForce_.reset();
}

bool TerminalConsole::GetScreenBufferInfo(ScreenBufferInfo& info) {
    if (outputFd_ < 0) {
        return false;
    }
    info.size = windowSize_;
    info.window =
        Rect{.left = 0, .top = 0, .right = windowSize_.x - 1, .bottom = windowSize_.y - 1};
    info.attributes = kStartupAttribute;
    info.cursor = ReadCursor();
    return true;
}

void TerminalConsole::SetCursorPosition(Coord pos) {
    if (outputFd_ < 0 || !InsideWindow(pos)) {
        return;
    }
    std::string bytes;
    AppendCursorPosition(bytes, pos);
    Emit(bytes);
    cursor_ = pos;
    cursorKnown_ = true;
    terminalCursorAway_ = false;
}

void TerminalConsole::WriteCells(Coord at, std::string_view chars, std::uint16_t attr) {
    const int count = CellsThatFit(at, static_cast<int>(chars.size()));
    if (count <= 0) {
        return;
    }
    std::string bytes;
    AppendCursorPosition(bytes, at);
    AppendAttribute(bytes, attr);
    for (const char cell : chars.substr(0, static_cast<std::size_t>(count))) {
        bytes += CellGlyph(static_cast<unsigned char>(cell));
    }
    Emit(bytes);
    terminalCursorAway_ = true;
}

void TerminalConsole::FillCells(Coord at, int count, char ch, std::uint16_t attr) {
    const int cells = CellsThatFit(at, count);
    if (cells <= 0) {
        return;
    }
    std::string bytes;
    AppendCursorPosition(bytes, at);
    AppendAttribute(bytes, attr);
    const std::string_view glyph = CellGlyph(static_cast<unsigned char>(ch));
    for (int i = 0; i < cells; ++i) {
        bytes += glyph;
    }
    Emit(bytes);
    terminalCursorAway_ = true;
}

void TerminalConsole::ScrollWindowUp(Rect window, std::uint16_t fillAttr) {
    const int top = std::max(window.top, 0);
    const int bottom = std::min(window.bottom, windowSize_.y - 1);
    const int left = std::max(window.left, 0);
    const int width = std::min(window.right, windowSize_.x - 1) - left + 1;
    if (outputFd_ < 0 || top > bottom || width <= 0) {
        return;
    }
    if (top == bottom) {
        // A scrolling region needs two lines; one line scrolled up is just blanked.
        FillCells(Coord{.x = left, .y = top}, width, ' ', fillAttr);
        return;
    }
    // The scrolling region spans whole terminal lines, as the console window does.
    std::string bytes = "\x1b[" + std::to_string(top + 1) + ';' + std::to_string(bottom + 1) + 'r';
    AppendCursorPosition(bytes, Coord{.x = left, .y = top});
    // The line that comes in at the bottom takes the background in force.
    AppendAttribute(bytes, fillAttr);
    bytes += kDeleteLine;
    bytes += kResetScrollRegion;
    AppendCursorPosition(bytes, cursor_);
    Emit(bytes);
    terminalCursorAway_ = false;
}

bool TerminalConsole::GetInputMode(std::uint32_t& mode) {
    if (!hasTerminalMode_ || inputFd_ < 0) {
        return false;
    }
    mode = inputMode_;
    return true;
}

void TerminalConsole::SetInputMode(std::uint32_t mode) {
    if (!hasTerminalMode_ || inputFd_ < 0) {
        return;
    }
    inputMode_ = mode;
    ApplyProcessedInput(programMode_, (mode & kEnableProcessedInput) != 0, foundMode_);
    ::tcsetattr(inputFd_, TCSANOW, &programMode_);
}

void TerminalConsole::InstallControlHandler(ControlHandler handler) {
    SetControlHandler(handler);
}

std::uint32_t TerminalConsole::GetNumberOfInputEvents() {
    if (inputFd_ < 0) {
        return 0;
    }
    DrainInput();
    if (keys_.HoldsPartialKey() &&
        std::chrono::steady_clock::now() - keyBytesArrived_ >= options_.keySequenceTimeout) {
        keys_.TimeOut();
    }
    return static_cast<std::uint32_t>(keys_.KeyCount());
}

void TerminalConsole::ReadInputRecord(InputRecord& record) {
    record = keys_.TakeKey();
}

void TerminalConsole::WaitForInput(std::uint32_t timeoutMs) {
    if (keys_.KeyCount() > 0) {
        return;
    }
    auto wait = std::chrono::milliseconds(timeoutMs);
    if (keys_.HoldsPartialKey()) {
        // Wake up in time to take a lone Esc as the Esc key.
        const auto untilTimeout = std::chrono::ceil<std::chrono::milliseconds>(
            keyBytesArrived_ + options_.keySequenceTimeout - std::chrono::steady_clock::now());
        wait = std::clamp(untilTimeout, std::chrono::milliseconds(0), wait);
    }
    if (inputFd_ < 0 || inputEnded_) {
        PauseFor(wait); // nothing will come: wait without spinning
        return;
    }
    pollfd waiting{.fd = inputFd_, .events = POLLIN, .revents = 0};
    ::poll(&waiting, 1, static_cast<int>(wait.count()));
}

bool TerminalConsole::ReadInputByte(char& byte) {
    for (;;) {
        const ssize_t received = ::read(options_.inputFd, &byte, 1);
        if (received == 1) {
            return true;
        }
        if (received == 0 || errno != EINTR) {
            return false;
        }
    }
}

void TerminalConsole::Sleep(std::uint32_t ms) {
    PauseFor(std::chrono::milliseconds(ms));
}

void TerminalConsole::Beep(std::uint32_t, std::uint32_t ms) {
    // A terminal has no tone of its own pitch: the bell, then the tone's time in silence. Tones
    // go on with the output redirected: the bell then rings on the controlling terminal.
    if (outputFd_ >= 0) {
        Emit("\a");
    } else if (options_.controllingTerminal != nullptr) {
        const int terminal =
            ::open(options_.controllingTerminal, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (terminal >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(terminal, "\a", 1);
            ::close(terminal);
        }
    }
    Sleep(ms);
}

void TerminalConsole::LendToChild() {
    if (outputFd_ >= 0) {
        std::string bytes;
        if (terminalCursorAway_) {
            AppendCursorPosition(bytes, cursor_);
        }
        bytes += "\x1b[0m";
        Emit(bytes);
    }
    if (hasTerminalMode_) {
        termios childMode = programMode_;
        // The child's process group is not the terminal's foreground group, which "tostop"
        // would stop at its first output.
        childMode.c_lflag &= ~static_cast<tcflag_t>(TOSTOP);
        // TCSADRAIN: the program's last output is out before the child's begins.
        ::tcsetattr(replyFd_, TCSADRAIN, &childMode);
    }
}

void TerminalConsole::TakeBackFromChild() {
    if (hasTerminalMode_) {
        ::tcsetattr(replyFd_, TCSADRAIN, &programMode_);
    }
    InvalidateCursor();
}

bool TerminalConsole::InsideWindow(Coord at) const {
    return at.x >= 0 && at.y >= 0 && at.x < windowSize_.x && at.y < windowSize_.y;
}

int TerminalConsole::CellsThatFit(Coord at, int wanted) const {
    if (outputFd_ < 0 || !InsideWindow(at)) {
        return 0;
    }
    return std::min(wanted, windowSize_.x - at.x);
}

void TerminalConsole::AppendCursorPosition(std::string& bytes, Coord at) const {
    bytes += "\x1b[";
    bytes += std::to_string(at.y + 1);
    bytes += ';';
    bytes += std::to_string(at.x + 1);
    bytes += 'H';
}

void TerminalConsole::AppendAttribute(std::string& bytes, std::uint16_t attr) {
    if (attributeInForce_ == attr) {
        return;
    }
    const SgrColours colours = SgrColoursFor(attr);
    // Until the program has set them itself, other renditions (bold, reverse) may be in force.
    bytes += attributeInForce_ ? "\x1b[" : "\x1b[0;";
    bytes += std::to_string(colours.foreground);
    bytes += ';';
    bytes += std::to_string(colours.background);
    bytes += 'm';
    attributeInForce_ = attr;
}

void TerminalConsole::Emit(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t written = ::write(outputFd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return; // the terminal has gone; nothing more can be shown
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

Coord TerminalConsole::ReadCursor() {
    const bool ask = options_.cursorSource == CursorSource::kQueried || !cursorKnown_;
    if (ask && cursorQueriesPossible_) {
        if (const std::optional<CursorReport> report = AskTerminalForCursor()) {
            cursor_ = Coord{.x = std::clamp(report->column - 1, 0, windowSize_.x - 1),
                            .y = std::clamp(report->row - 1, 0, windowSize_.y - 1)};
        }
    }
    // Without an answer the tracked cursor stands.
    cursorKnown_ = true;
    return cursor_;
}

std::optional<CursorReport> TerminalConsole::AskTerminalForCursor() {
    DrainInput();
    if (input_.OutstandingReports() > 0) {
        return std::nullopt; // the terminal has not answered an earlier request; don't wait again
    }
    std::string bytes;
    if (terminalCursorAway_) {
        // Cells written since the cursor was set moved it only on the terminal.
        AppendCursorPosition(bytes, cursor_);
        terminalCursorAway_ = false;
    }
    bytes += kCursorPositionRequest;
    Emit(bytes);
    input_.ExpectReport();

    const auto deadline = std::chrono::steady_clock::now() + options_.reportTimeout;
    while (!input_.HasReport()) {
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (remaining.count() <= 0 || ReceiveInput(remaining) == Arrival::kEnded) {
            return std::nullopt;
        }
    }
    return input_.TakeReport();
}

TerminalConsole::Arrival TerminalConsole::ReceiveInput(std::chrono::milliseconds timeout) {
    pollfd waiting{.fd = replyFd_, .events = POLLIN, .revents = 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(timeout.count()));
    if (ready < 0) {
        return errno == EINTR ? Arrival::kNothing : Arrival::kEnded;
    }
    if (ready == 0) {
        return Arrival::kNothing;
    }
    if ((waiting.revents & POLLIN) == 0) {
        return Arrival::kEnded;
    }
    char buffer[256];
    const ssize_t received = ::read(replyFd_, buffer, sizeof buffer);
    if (received < 0) {
        return errno == EINTR || errno == EAGAIN ? Arrival::kNothing : Arrival::kEnded;
    }
    if (received == 0) {
        return Arrival::kEnded;
    }
    input_.Feed(std::string_view(buffer, static_cast<std::size_t>(received)));
    return Arrival::kReceived;
}

void TerminalConsole::DrainInput() {
    if (replyFd_ < 0) {
        return;
    }
    Arrival arrival = Arrival::kReceived;
    while (arrival == Arrival::kReceived) {
        arrival = ReceiveInput(std::chrono::milliseconds(0));
    }
    inputEnded_ = arrival == Arrival::kEnded;
    while (input_.HasReport()) {
        input_.TakeReport();
    }
    DecodeKeyboardBytes();
}

void TerminalConsole::DecodeKeyboardBytes() {
    const std::string bytes = input_.TakeKeyboardBytes();
    // Keys typed at a terminal that is not the program's input are not the program's to take.
    if (bytes.empty() || inputFd_ < 0) {
        return;
    }
    keys_.Feed(bytes);
    keyBytesArrived_ = std::chrono::steady_clock::now();
}

} // namespace orv::platform::posix
