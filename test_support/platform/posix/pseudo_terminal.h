// A pseudo-terminal to run the terminal console against: the program side is the terminal
// device the console uses, the screen side is what a terminal emulator would hold.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace orv::platform::posix::testing_support {

class PseudoTerminal {
  public:
    explicit PseudoTerminal(unsigned short columns = 40, unsigned short rows = 12) {
        screenFd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (screenFd_ < 0 || ::grantpt(screenFd_) != 0 || ::unlockpt(screenFd_) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        programFd_ = ::open(::ptsname(screenFd_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (programFd_ < 0) {
            throw std::runtime_error("pseudo-terminal cannot be opened");
        }
        const winsize size{.ws_row = rows, .ws_col = columns, .ws_xpixel = 0, .ws_ypixel = 0};
        ::ioctl(screenFd_, TIOCSWINSZ, &size);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal() {
        CloseProgramSide();
        ::close(screenFd_);
    }

    int ProgramFd() const { return programFd_; }
    int ScreenFd() const { return screenFd_; }
    // The terminal device's path, as a program would open it.
    std::string ProgramPath() const { return ::ptsname(screenFd_); }

    void CloseProgramSide() {
        if (programFd_ >= 0) {
            ::close(programFd_);
            programFd_ = -1;
        }
    }

    // Keys typed at the terminal.
    void Type(std::string_view keys) const {
        [[maybe_unused]] const ssize_t written = ::write(screenFd_, keys.data(), keys.size());
    }

    // What the program has written, read until `atLeast` bytes have come or nothing more comes
    // within `quiet`.
    std::string ReadOutput(std::size_t atLeast = 0,
                           std::chrono::milliseconds quiet = std::chrono::milliseconds(200)) const {
        std::string output;
        char buffer[4096];
        pollfd waiting{.fd = screenFd_, .events = POLLIN, .revents = 0};
        while (::poll(&waiting, 1, static_cast<int>(quiet.count())) > 0) {
            const ssize_t received = ::read(screenFd_, buffer, sizeof buffer);
            if (received <= 0) {
                break;
            }
            output.append(buffer, static_cast<std::size_t>(received));
            if (atLeast > 0 && output.size() >= atLeast) {
                break;
            }
        }
        return output;
    }

    termios ProgramMode() const {
        termios mode{};
        ::tcgetattr(programFd_, &mode);
        return mode;
    }

  private:
    int screenFd_ = -1;
    int programFd_ = -1;
};

} // namespace orv::platform::posix::testing_support
