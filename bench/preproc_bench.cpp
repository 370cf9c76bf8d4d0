// Time and peak memory of preproc.exe on generated regular frames: storeys x bays, fixed at the
// base, a load on every beam and a wind force on every floor, written the way an Italian
// spreadsheet writes them (";" and decimal commas); then the smallest of them padded to 60 MB
// with blank lines or with separators, whose cost must follow the file's size and not its
// number of lines or cells. The program runs as the launcher runs it, as a child in the model's
// folder; the figures are its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string FrameText(int storeys, int bays) {
    const int columns = bays + 1;
    const auto node = [columns](int floor, int column) { return floor * columns + column + 1; };
    std::string csv = "# Telaio regolare generato\nNODI\nid;x;y\n";
    for (int floor = 0; floor <= storeys; ++floor) {
        for (int column = 0; column < columns; ++column) {
            csv += std::to_string(node(floor, column)) + ";" + std::to_string(column * 5) + ",5;" +
                   std::to_string(floor * 3) + ",25\n";
        }
    }
    csv += "MATERIALI\nid;E;nu;gamma\n1;3,1E+07;0,2;25\n"
           "SEZIONI\nid;A;I;As\n1;0,09;6,75E-04;0,075\n2;0,12;1,6E-03;0,1\n"
           "ASTE\nid;nodo_i;nodo_j;materiale;sezione\n";
    int member = 0;
    std::string beamLoads = "CARICHI_ASTE\ncaso;asta;tipo;direzione;q_i\n";
    for (int floor = 1; floor <= storeys; ++floor) {
        for (int column = 0; column < columns; ++column) {
            csv += std::to_string(++member) + ";" + std::to_string(node(floor - 1, column)) + ";" +
                   std::to_string(node(floor, column)) + ";1;1\n";
        }
        for (int column = 1; column < columns; ++column) {
            csv += std::to_string(++member) + ";" + std::to_string(node(floor, column - 1)) + ";" +
                   std::to_string(node(floor, column)) + ";1;2\n";
            beamLoads += "G2;" + std::to_string(member) + ";distribuito;Y;-18,5\n";
        }
    }
    csv += "VINCOLI\nnodo;ux;uy;rz\n";
    for (int column = 0; column < columns; ++column) {
        csv += std::to_string(node(0, column)) + ";1;1;1\n";
    }
    csv += beamLoads + "CARICHI_NODALI\ncaso;nodo;Fx\n";
    for (int floor = 1; floor <= storeys; ++floor) {
        csv += "Vento;" + std::to_string(node(floor, 0)) + ";12,5\n";
    }
    csv += "PESO_PROPRIO\ncaso;fattore\nG1;1\n"
           "COMBINAZIONI\nnome;caso;coefficiente\nSLU;G1;1,3\nSLU;G2;1,5\nSLU;Vento;1,5\n";
    return csv;
}

// A frame of one storey and one bay with `bytes` copies of `padding` inside its section of
// nodes, then a line end: what the reader keeps of a large file that holds next to nothing.
std::string PaddedFrameText(std::size_t bytes, char padding) {
    std::string csv = FrameText(1, 1);
    const std::string header = "id;x;y\n";
    const std::size_t at = csv.find(header) + header.size();
    csv.insert(at, 1, '\n');
    return csv.insert(at, bytes, padding);
}

struct Figures {
    double seconds = 0;
    double cpuSeconds = 0; // user and system: on a busy machine the wall time says less
    long peakKiB = 0;
    int status = -1;
};

// `addressSpace` bytes at most, when not 0: memory merely reserved counts too, as it does
// against a Windows system's commit limit.
Figures RunIn(const fs::path& folder, const std::string& program, rlim_t addressSpace) {
    const auto start = std::chrono::steady_clock::now();
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{addressSpace, addressSpace};
        if ((addressSpace == 0 || setrlimit(RLIMIT_AS, &limit) == 0) &&
            chdir(folder.c_str()) == 0 && freopen("/dev/null", "w", stdout)) {
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Figures figures;
    figures.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    figures.peakKiB = usage.ru_maxrss;
    figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : ORV_PREPROC_PROGRAM;
    const fs::path folder =
        fs::temp_directory_path() / ("orv-preproc-bench-" + std::to_string(getpid()));
    std::printf("%-23s %9s %9s %8s %8s %8s %9s %5s\n", "frame", "nodes", "members", "CSV MiB",
                "time s", "CPU s", "peak MiB", "exit");
    // The text is let go before the program starts: a forked child's peak counts what its
    // parent held.
    const auto run = [&](const std::string& name, std::string csv, long nodes, long members,
                         rlim_t addressSpace) {
        fs::remove_all(folder);
        fs::create_directories(folder / "RISULTATI");
        std::ofstream(folder / "telaio.csv", std::ios::binary) << csv;
        const std::size_t size = csv.size();
        std::string().swap(csv);
        const Figures f = RunIn(folder, program, addressSpace);
        std::printf("%-23s %9ld %9ld %8.1f %8.3f %8.3f %9.1f %5d\n", name.c_str(), nodes, members,
                    static_cast<double>(size) / 1048576.0, f.seconds, f.cpuSeconds,
                    static_cast<double>(f.peakKiB) / 1024.0, f.status);
    };
    for (const auto& [storeys, bays] : {std::pair{10, 10}, {100, 100}, {1000, 100}}) {
        char name[32];
        std::snprintf(name, sizeof name, "%4d storeys x %3d bays", storeys, bays);
        run(name, FrameText(storeys, bays), static_cast<long>(storeys + 1) * (bays + 1),
            static_cast<long>(storeys) * (2 * bays + 1), 0);
    }
    // The padded files run in an address space of a few times their size.
    constexpr std::size_t kPadding = 60'000'000;
    constexpr rlim_t kPaddedAddressSpace = 4 * kPadding + (64 << 20);
    run("60 MB of blank lines", PaddedFrameText(kPadding, '\n'), 4, 3, kPaddedAddressSpace);
    run("a 60 MB line of \";\"", PaddedFrameText(kPadding, ';'), 4, 3, kPaddedAddressSpace);
    fs::remove_all(folder);
    std::printf("goal for 1000 x 100: under 2 s and 500 MiB; the 60 MB files read (exit 0) within "
                "%.0f MiB of address space\n",
                static_cast<double>(kPaddedAddressSpace) / 1048576.0);
    return 0;
}
