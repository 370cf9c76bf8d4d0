#include "platform/posix/termination_signals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "platform/posix/running_child.h"
#include "platform/posix/terminal_reset.h"

namespace orv::platform::posix {

namespace {

constexpr std::array kTerminationSignals = {SIGHUP, SIGTERM, SIGQUIT, SIGINT};

// Read by the signal handler, so plain data written before the handlers are installed.
TerminalRescue g_rescue;
std::atomic<ControlHandler> g_controlHandler{nullptr};
static_assert(std::atomic<ControlHandler>::is_always_lock_free);

// Only async-signal-safe calls from here on.
void RescueTerminal() {
    if (g_rescue.outputFd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(
            g_rescue.outputFd, kTerminalResetSequence.data(), kTerminalResetSequence.size());
    }
    if (g_rescue.modeFd >= 0) {
        ::tcsetattr(g_rescue.modeFd, TCSANOW, &g_rescue.mode);
    }
}

void OnTerminationSignal(int signalNumber) {
    const int savedErrno = errno;
    const ControlHandler handler = g_controlHandler.load();
    if (handler != nullptr && handler(ControlEventForSignal(signalNumber))) {
        errno = savedErrno;
        return;
    }
    // A child in its own process group does not see a signal sent to this program alone.
    EndRunningChild(signalNumber);
    RescueTerminal();
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signalNumber, &defaultAction, nullptr);
    // Blocked while this handler runs; delivered, with its default action, on return.
    ::raise(signalNumber);
    errno = savedErrno;
}

} // namespace

std::uint32_t ControlEventForSignal(int signalNumber) {
    switch (signalNumber) {
    case SIGQUIT:
        return kCtrlBreakEvent;
    case SIGHUP:
        return kCtrlCloseEvent;
    case SIGTERM:
        return kCtrlShutdownEvent;
    default:
        return kCtrlCEvent;
    }
}

void InstallTerminationSignals(const TerminalRescue& rescue, UndoStack& undo) {
    g_rescue = rescue;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kTerminationSignals) {
        sigaddset(&action.sa_mask, signalNumber);
    }
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kTerminationSignals) {
        struct sigaction previous {};
        if (::sigaction(signalNumber, &action, &previous) == 0) {
            undo.Push([signalNumber, previous] { ::sigaction(signalNumber, &previous, nullptr); });
        }
    }
    undo.Push([] { g_controlHandler.store(nullptr); });
}

void SetControlHandler(ControlHandler handler) {
    g_controlHandler.store(handler);
}

} // namespace orv::platform::posix
