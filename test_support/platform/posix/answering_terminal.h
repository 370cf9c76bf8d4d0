// The screen side of a pseudo-terminal played by a thread that answers cursor-position requests,
// as a terminal emulator does, and keeps everything the program wrote.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orv::platform::posix::testing_support {

class AnsweringTerminal {
  public:
    // The answer to request number n (counted from 0), as pieces sent a little apart so that
    // the program receives them in separate reads; no pieces, no answer.
    using Script = std::function<std::vector<std::string>(int request)>;

    AnsweringTerminal(int screenFd, Script script)
        : screenFd_(screenFd), script_(std::move(script)), thread_([this] { Serve(); }) {}
    AnsweringTerminal(const AnsweringTerminal&) = delete;
    AnsweringTerminal& operator=(const AnsweringTerminal&) = delete;
    ~AnsweringTerminal() {
        stop_ = true;
        thread_.join();
    }

    int RequestsSeen() const { return requests_; }

    std::string Output() const {
        const std::lock_guard lock(mutex_);
        return output_;
    }

  private:
    static constexpr std::string_view kRequest = "\x1b[6n";

    void Serve() {
        char buffer[4096];
        std::size_t scanned = 0;
        pollfd waiting{.fd = screenFd_, .events = POLLIN, .revents = 0};
        while (!stop_) {
            if (::poll(&waiting, 1, 10) <= 0) {
                continue;
            }
            const ssize_t received = ::read(screenFd_, buffer, sizeof buffer);
            if (received <= 0) {
                return; // the program side is closed
            }
            std::string pending;
            {
                const std::lock_guard lock(mutex_);
                output_.append(buffer, static_cast<std::size_t>(received));
                pending = output_.substr(scanned);
                scanned = output_.size() - std::min(output_.size(), kRequest.size() - 1);
            }
            for (std::size_t at = pending.find(kRequest); at != std::string::npos;
                 at = pending.find(kRequest, at + kRequest.size())) {
                // Counted before answering: the program may go on as soon as the answer is out.
                Answer(script_(requests_++));
            }
        }
    }

    void Answer(const std::vector<std::string>& pieces) const {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            [[maybe_unused]] const ssize_t written =
                ::write(screenFd_, pieces[i].data(), pieces[i].size());
        }
    }

    const int screenFd_;
    const Script script_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::string output_;
    std::thread thread_;
};

} // namespace orv::platform::posix::testing_support
