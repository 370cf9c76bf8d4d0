#include "platform/posix/running_child.h"

#include <atomic>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>

namespace orv::platform::posix {

namespace {

// Long enough for a program to act on the signal, short enough that the launcher's end follows
// at once for the user.
constexpr int kGraceMs = 500;
constexpr int kPollMs = 10;

std::atomic<pid_t> g_runningChild{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

// Reaps the child when it has ended; a child reaped already has ended too.
bool HasEnded(pid_t child) {
    int status = 0;
    return ::waitpid(child, &status, WNOHANG) != 0;
}

} // namespace

void SetRunningChild(pid_t child) {
    g_runningChild.store(child);
}

void EndRunningChild(int signalNumber) {
    const pid_t child = g_runningChild.load();
    if (child == 0) {
        return;
    }
    ::kill(-child, signalNumber);
    for (int waited = 0; waited < kGraceMs; waited += kPollMs) {
        if (HasEnded(child)) {
            return;
        }
        ::poll(nullptr, 0, kPollMs); // a pause that is safe in a signal handler
    }
    ::kill(-child, SIGKILL);
}

} // namespace orv::platform::posix
