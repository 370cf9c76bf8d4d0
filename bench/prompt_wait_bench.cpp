// CPU time the program uses while it waits at a prompt: the line input waits for a key for ten
// seconds, then Enter arrives. On Linux the console is a pseudo-terminal whose other side (a
// thread of its own, not counted) answers cursor requests and types the Enter; on Windows (and
// under Wine) it is the process's own console, with the Enter written into its input. Under Wine
// the figure is the program's own time; the Wine server's share is not counted.
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "console/line_input.h"
#include "console/screen.h"

#ifdef _WIN32
#include "platform/win32/win32_console.h"
#else
#include <sys/resource.h>

#include "platform/posix/answering_terminal.h"
#include "platform/posix/pseudo_terminal.h"
#include "platform/posix/terminal_console.h"
#endif

namespace {

constexpr auto kWait = std::chrono::seconds(10);

#ifdef _WIN32
double CpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}

void PressEnter() {
    INPUT_RECORD enter{};
    enter.EventType = KEY_EVENT;
    enter.Event.KeyEvent.bKeyDown = TRUE;
    enter.Event.KeyEvent.wRepeatCount = 1;
    enter.Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    enter.Event.KeyEvent.wVirtualScanCode = 28;
    enter.Event.KeyEvent.uChar.AsciiChar = '\r';
    DWORD written = 0;
    WriteConsoleInputA(GetStdHandle(STD_INPUT_HANDLE), &enter, 1, &written);
}
#else
// The waiting thread's own time: the thread that plays the terminal is not the program.
double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
#endif

} // namespace

int main() {
    using namespace orv;
#ifdef _WIN32
    platform::Win32Console console;
    const auto pressEnter = [] { PressEnter(); };
#else
    using platform::posix::testing_support::AnsweringTerminal;
    using platform::posix::testing_support::PseudoTerminal;
    PseudoTerminal terminal(80, 25);
    AnsweringTerminal screen(terminal.ScreenFd(),
                             [](int) { return std::vector<std::string>{"\x1b[1;1R"}; });
    platform::posix::TerminalConsole console(
        platform::posix::TerminalConsoleOptions{.inputFd = terminal.ProgramFd(),
                                                .outputFd = terminal.ProgramFd(),
                                                .handleTerminationSignals = false});
    const auto pressEnter = [&terminal] { terminal.Type("\r"); };
#endif
    console::ScreenStartup(console);
    console::Write("Premere INVIO: ");
    std::thread typist([&] {
        std::this_thread::sleep_for(kWait);
        pressEnter();
    });
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    console::ReadLine();
    const double cpu = CpuSeconds() - cpuBefore;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    typist.join();
    console::ScreenShutdown();
    std::printf("waiting at a prompt: %.2f s wall, %.4f s CPU (%.3f%% of the wall time)\n", wall,
                cpu, 100.0 * cpu / wall);
    return 0;
}
