// memoria: prints the memory settings of this machine for the calculation's memory report.
#include <cstdio>

#include "memory_figures.h"

int main() {
    constexpr std::uint64_t kMegabyte = 1024 * 1024;
    std::printf("IMPOSTAZIONI DI MEMORIA\n\n");
    for (const orv::tools::MemoryFigure& figure : orv::tools::MemoryFigures()) {
        if (figure.bytes)
            std::printf("%-45s %10llu MB\n", (figure.label + ":").c_str(),
                        static_cast<unsigned long long>(*figure.bytes / kMegabyte));
        else
            std::printf("%-45s %13s\n", (figure.label + ":").c_str(), "nessuno");
    }
    return 0;
}
