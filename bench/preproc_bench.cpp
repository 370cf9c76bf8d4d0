// Time and peak memory of preproc.exe on generated regular frames: storeys x bays, fixed at the
// base, a load on every beam and a wind force on every floor, written the way an Italian
// spreadsheet writes them (";" and decimal commas). The program runs as the launcher runs it,
// as a child in the model's folder; the figures are its own.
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

void WriteFrame(const fs::path& file, int storeys, int bays) {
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
    std::ofstream(file, std::ios::binary) << csv;
}

struct Figures {
    double seconds = 0;
    double cpuSeconds = 0; // user and system: on a busy machine the wall time says less
    long peakKiB = 0;
    int status = -1;
};

Figures RunIn(const fs::path& folder, const std::string& program) {
    const auto start = std::chrono::steady_clock::now();
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) == 0 && freopen("/dev/null", "w", stdout)) {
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
    for (const auto& [storeys, bays] : {std::pair{10, 10}, {100, 100}, {1000, 100}}) {
        fs::remove_all(folder);
        fs::create_directories(folder / "RISULTATI");
        WriteFrame(folder / "telaio.csv", storeys, bays);
        const Figures f = RunIn(folder, program);
        const long nodes = static_cast<long>(storeys + 1) * (bays + 1);
        const long members = static_cast<long>(storeys) * (2 * bays + 1);
        std::printf("%4d storeys x %3d bays %9ld %9ld %8.1f %8.3f %8.3f %9.1f %5d\n", storeys, bays,
                    nodes, members, fs::file_size(folder / "telaio.csv") / 1048576.0, f.seconds,
                    f.cpuSeconds, f.peakKiB / 1024.0, f.status);
    }
    fs::remove_all(folder);
    std::printf("goal for 1000 x 100: under 2 s and 500 MiB\n");
    return 0;
}
