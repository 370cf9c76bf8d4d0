// The solver's start on a large model: reading RISULTATI/input.dat and setting up the frame,
// each timed apart, with the pages of memory each first touched (on this kind of machine a
// large part of the cost, and a figure that does not depend on the load of the machine).
// One run in a fresh process, as the solver meets them.
// Usage: input_read_bench PATH-TO-input.dat (frame_bench.py leaves none behind: run preproc.exe
// in a folder with a telaio.csv and a RISULTATI folder first).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "model/input_file.h"
#include "solver/analysis/frame.h"

namespace {

// Processor seconds and minor page faults of this process so far.
struct Usage {
    double seconds = 0.0;
    long faults = 0;

    static Usage Now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
        return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_minflt};
    }
};

void Print(const char* step, const Usage& from, const Usage& to) {
    std::printf("  %-28s %7.3f s CPU %9ld pagine\n", step, to.seconds - from.seconds,
                to.faults - from.faults);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: input_read_bench input.dat\n");
        return 2;
    }
    const Usage start = Usage::Now();
    std::ifstream in(argv[1], std::ios::binary);
    const orv::model::InputFile input = orv::model::ReadInputFile(in);
    const Usage read = Usage::Now();
    const orv::solver::Frame frame = orv::solver::BuildFrame(input.model, input.unknowns);
    const Usage built = Usage::Now();
    std::printf("%zu nodi, %zu aste\n", frame.nodes.size(), frame.members.size());
    Print("lettura di input.dat", start, read);
    Print("preparazione del telaio", read, built);
    Print("insieme", start, built);
    return 0;
}
