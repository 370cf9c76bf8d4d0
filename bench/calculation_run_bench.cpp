// What a whole calculation run costs beyond the pauses its script prescribes: orvandis runs in a
// package folder of its own with stage programs that end at once, on a pseudo-terminal whose other
// side is played here (cursor requests answered at once, Enter pressed as soon as each prompt is
// shown). The figure is the run's wall time minus twelve start-up log lines, the note line and
// two alert tones; the goal is under 50 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/pc_speaker.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;
constexpr std::string_view kCursorRequest = "\x1b[6n";
constexpr std::string_view kFirstPrompt = "PRE-PROCESSING del file .csv.";
constexpr std::string_view kLastPrompt = "chiudere ORVANDIS e vedere i Risultati.";

// A package folder with the front end, its programs and script, and stages that end at once.
fs::path MakePackage() {
    const fs::path folder = fs::temp_directory_path() / ("orv-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const char* file : {ORV_FRONT_END, ORV_INTERPRETER, ORV_MEMORY_FIGURES, ORV_SCRIPT})
        fs::copy_file(file, folder / fs::path(file).filename(),
                      fs::copy_options::overwrite_existing);
    // A program that does nothing stands in for each stage.
    for (const char* stage : {"preproc.exe", "solutore.exe"})
        fs::copy_file("/bin/true", folder / stage, fs::copy_options::overwrite_existing);
    return folder;
}

[[noreturn]] void Die(const char* what) {
    std::perror(what);
    std::exit(1);
}

// Starts orvandis in `package` on a new pseudo-terminal of 80 x 25; returns its side of it.
int StartFrontEnd(const fs::path& package, pid_t& child) {
    const int screen = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (screen < 0 || ::grantpt(screen) != 0 || ::unlockpt(screen) != 0)
        Die("pseudo-terminal");
    const winsize size{.ws_row = 25, .ws_col = 80, .ws_xpixel = 0, .ws_ypixel = 0};
    ::ioctl(screen, TIOCSWINSZ, &size);
    const std::string terminalName = ::ptsname(screen);
    child = ::fork();
    if (child < 0)
        Die("fork");
    if (child == 0) {
        ::setsid();
        const int terminal = ::open(terminalName.c_str(), O_RDWR);
        if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0)
            ::_exit(126);
        for (int fd = 0; fd < 3; ++fd)
            ::dup2(terminal, fd);
        if (::chdir(package.c_str()) != 0)
            ::_exit(126);
        const std::string program = (package / "orvandis").string();
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return screen;
}

// When, counted from the front end's start, the first prompt was shown, the last prompt was
// shown and the front end had ended; in ms.
struct Moments {
    double firstPrompt = 0;
    double lastPrompt = 0;
    double end = 0;
};

// Plays the terminal until the front end has ended.
Moments PlayTerminal(const fs::path& package) {
    const auto start = Clock::now();
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    pid_t child = 0;
    const int screen = StartFrontEnd(package, child);
    Moments moments;
    std::string output;
    std::size_t scanned = 0;
    char buffer[8192];
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) != child) {
        pollfd waiting{.fd = screen, .events = POLLIN, .revents = 0};
        if (::poll(&waiting, 1, 100) > 0) {
            const ssize_t received = ::read(screen, buffer, sizeof buffer);
            if (received <= 0) { // every program on the terminal has closed it
                ::waitpid(child, &status, 0);
                break;
            }
            output.append(buffer, static_cast<std::size_t>(received));
        }
        for (std::size_t at = output.find(kCursorRequest, scanned); at != std::string::npos;
             at = output.find(kCursorRequest, scanned)) {
            [[maybe_unused]] const ssize_t sent = ::write(screen, "\x1b[1;1R", 6);
            scanned = at + kCursorRequest.size();
        }
        const auto pressEnterAt = [&](std::string_view prompt, double& shownAt) {
            if (shownAt == 0 && output.find(prompt) != std::string::npos) {
                [[maybe_unused]] const ssize_t sent = ::write(screen, "\r", 1);
                shownAt = since();
            }
        };
        pressEnterAt(kFirstPrompt, moments.firstPrompt);
        pressEnterAt(kLastPrompt, moments.lastPrompt);
    }
    moments.end = since();
    ::close(screen);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || moments.lastPrompt == 0) {
        std::fprintf(stderr, "the run did not go through (status %d)\n", status);
        std::exit(1);
    }
    fs::remove_all(package / "RISULTATI");
    return moments;
}

} // namespace

int main() {
    // The alert tone lasts 500 ms on the PC speaker; without one, the one-second fallback tone
    // and its 500 ms pause.
    orv::platform::posix::PcSpeaker speaker;
    const bool hasSpeaker = speaker.OpenSystemSpeaker();
    speaker.Close();
    const double toneMs = hasSpeaker ? 500 : 1500;
    const double prescribedMs = 12 * 500 + 500 + 2 * toneMs;

    const fs::path package = MakePackage();
    std::printf("whole run, instant stages; prescribed pauses %.0f ms (%s)\n", prescribedMs,
                hasSpeaker ? "PC speaker" : "fallback tones");
    std::printf("ms beyond the pauses: start-up to the first prompt (memory report included),"
                " stages to the last prompt, end; whole run\n");
    std::vector<double> overheads;
    for (int run = 0; run < kRuns; ++run) {
        const Moments m = PlayTerminal(package);
        const double startUp = m.firstPrompt - (12 * 500 + 500 + toneMs);
        const double stages = m.lastPrompt - m.firstPrompt - toneMs;
        const double end = m.end - m.lastPrompt;
        overheads.push_back(m.end - prescribedMs);
        std::printf("  run %d: %6.1f %6.1f %6.1f; whole run %.1f ms\n", run + 1, startUp, stages,
                    end, overheads.back());
    }
    std::sort(overheads.begin(), overheads.end());
    std::printf("whole run beyond the pauses: best %.1f ms, median %.1f ms (goal: under 50 ms)\n",
                overheads.front(), overheads[overheads.size() / 2]);
    fs::remove_all(package);
    return 0;
}
