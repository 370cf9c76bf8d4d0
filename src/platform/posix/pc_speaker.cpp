/*
 * Sounds tones by writing sound events to a Linux input device. OpenSystemSpeaker keeps the first
 * candidate that reports tone support, while OpenDevice takes the given path without asking. Both
 * close the previous device only once the new one is open, so a failed attempt leaves the current
 * one in use.
 */
#include "platform/posix/pc_speaker.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <linux/input.h>
#include <string_view>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace orv::platform::posix {

namespace {

bool EndsWith(const std::string& text, std::string_view suffix) {
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool CanPlayTones(int fd) {
    unsigned long soundBits = 0;
    // Fills a bit mask of the sound types the device supports; a node that does not know the
    // request fails here and is passed over.
    if (::ioctl(fd, EVIOCGBIT(EV_SND, sizeof soundBits), &soundBits) < 0) {
        return false;
    }
    return (soundBits & (1UL << SND_TONE)) != 0;
}

// The speaker's stable name when udev provides one, then every event device in turn.
std::vector<std::string> CandidateNodes() {
    std::vector<std::string> named;
    std::vector<std::string> numbered;
    std::error_code error;
    // With `error` passed, a directory that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/input/by-path", error)) {
        if (EndsWith(entry.path().filename().string(), "-event-spkr")) {
            named.push_back(entry.path().string());
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/input", error)) {
        if (StartsWith(entry.path().filename().string(), "event")) {
            numbered.push_back(entry.path().string());
        }
    }
    // The order is by text, so event10 comes before event2.
    std::sort(numbered.begin(), numbered.end());
    named.insert(named.end(), numbered.begin(), numbered.end());
    return named;
}

} // namespace

bool PcSpeaker::OpenSystemSpeaker() {
    for (const std::string& path : CandidateNodes()) {
        // O_CLOEXEC keeps the descriptor from programs this process executes.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (CanPlayTones(fd)) {
            Close();
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

bool PcSpeaker::OpenDevice(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    Close();
    fd_ = fd;
    return true;
}

void PcSpeaker::SetTone(std::uint32_t frequency) {
    if (fd_ < 0) {
        return;
    }
    input_event event{};
    event.type = EV_SND;
    event.code = SND_TONE;
    // The event value is a signed int, so 3000000000 is capped at 2147483647 instead of turning
    // negative.
    event.value = static_cast<int>(std::min<std::uint32_t>(frequency, INT_MAX));
    [[maybe_unused]] const ssize_t written = ::write(fd_, &event, sizeof event);
}

void PcSpeaker::Close() {
    if (fd_ < 0) {
        return;
    }
    // The tone must be stopped while `fd_` is still open, as SetTone does nothing without it.
    // Setting -1 afterwards makes a repeated Close, such as the destructor's, harmless.
    SetTone(0);
    ::close(fd_);
    fd_ = -1;
}

} // namespace orv::platform::posix
