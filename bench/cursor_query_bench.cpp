// What it costs to read the cursor from the terminal at every output flush, against keeping it in
// the program: bytes sent to the terminal and time per flush, with a pseudo-terminal whose other
// side answers position requests at once (a fast local terminal; a remote one adds its round trip
// to every question).
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/posix/answering_terminal.h"
#include "platform/posix/pseudo_terminal.h"
#include "platform/posix/terminal_console.h"

namespace {

using orv::platform::Coord;
using orv::platform::ScreenBufferInfo;
using orv::platform::posix::CursorSource;
using orv::platform::posix::TerminalConsole;
using orv::platform::posix::TerminalConsoleOptions;
using orv::platform::posix::testing_support::AnsweringTerminal;
using orv::platform::posix::testing_support::PseudoTerminal;

constexpr int kFlushes = 2000;
constexpr std::string_view kLine = "[ OK ] Lettura dei dati di input in corso";

enum class CellCalls { kOnePerCell, kOnePerLine };

struct Figures {
    double microsecondsPerFlush = 0;
    double bytesPerFlush = 0;
    int questions = 0;
};

// Everything the program sent, once the terminal side has stopped receiving.
std::size_t SettledOutputSize(const AnsweringTerminal& screen) {
    std::size_t size = screen.Output().size();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::size_t now = screen.Output().size();
        if (now == size) {
            return size;
        }
        size = now;
    }
}

// One flush as the screen layer does it: read the cursor, place the line's cells, set the cursor.
void Flush(TerminalConsole& console, CellCalls calls, int row) {
    ScreenBufferInfo info;
    console.GetScreenBufferInfo(info);
    const Coord at{.x = 0, .y = row};
    if (calls == CellCalls::kOnePerLine) {
        console.WriteCells(at, kLine, 0x0A);
    } else {
        for (std::size_t i = 0; i < kLine.size(); ++i) {
            console.WriteCells(Coord{.x = static_cast<int>(i), .y = row}, kLine.substr(i, 1), 0x0A);
        }
    }
    console.SetCursorPosition(Coord{.x = 0, .y = row + 1});
}

Figures Measure(CursorSource source, CellCalls calls) {
    PseudoTerminal terminal(80, 25);
    AnsweringTerminal screen(terminal.ScreenFd(),
                             [](int) { return std::vector<std::string>{"\x1b[10;1R"}; });
    TerminalConsole console(TerminalConsoleOptions{.inputFd = terminal.ProgramFd(),
                                                   .outputFd = terminal.ProgramFd(),
                                                   .cursorSource = source,
                                                   .handleTerminationSignals = false});
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFlushes; ++i) {
        Flush(console, calls, i % 24);
    }
    const std::chrono::duration<double, std::micro> elapsed =
        std::chrono::steady_clock::now() - start;
    return Figures{.microsecondsPerFlush = elapsed.count() / kFlushes,
                   .bytesPerFlush = static_cast<double>(SettledOutputSize(screen)) / kFlushes,
                   .questions = screen.RequestsSeen()};
}

} // namespace

int main() {
    std::printf("%d flushes of a %zu-cell line, pseudo-terminal answering at once\n\n", kFlushes,
                kLine.size());
    std::printf("%-10s %-14s %14s %14s %12s\n", "cursor", "cell calls", "us/flush", "bytes/flush",
                "questions");
    for (const CursorSource source : {CursorSource::kTracked, CursorSource::kQueried}) {
        for (const CellCalls calls : {CellCalls::kOnePerLine, CellCalls::kOnePerCell}) {
            const Figures figures = Measure(source, calls);
            std::printf("%-10s %-14s %14.1f %14.1f %12d\n",
                        source == CursorSource::kTracked ? "tracked" : "queried",
                        calls == CellCalls::kOnePerLine ? "one per line" : "one per cell",
                        figures.microsecondsPerFlush, figures.bytesPerFlush, figures.questions);
        }
    }
    return 0;
}
