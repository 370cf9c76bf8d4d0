// memoria: prints the memory settings of this machine for the calculation's memory report.
#include <cstdio>

#include "memory_figures.h"
#include "memory_table.h"

int main() {
    std::fputs(orv::tools::MemoryTable(orv::tools::MemoryFigures()).c_str(), stdout);
    return 0;
}
