/*
 * Fills the figures from two system queries, one for memory status and one for this process's
 * working set, all in bytes.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "memory_figures.h"

namespace orv::tools {

std::vector<MemoryFigure> MemoryFigures() {
    MEMORYSTATUSEX status{};
    // The call requires the structure's size in this field beforehand and fails without it.
    status.dwLength = sizeof status;
    GlobalMemoryStatusEx(&status);
    SIZE_T minimumWorkingSet = 0;
    SIZE_T maximumWorkingSet = 0;
    GetProcessWorkingSetSize(GetCurrentProcess(), &minimumWorkingSet, &maximumWorkingSet);
    return {
        {"Memoria fisica totale", status.ullTotalPhys},
        {"Memoria fisica disponibile", status.ullAvailPhys},
        {"File di paging totale", status.ullTotalPageFile},
        {"File di paging disponibile", status.ullAvailPageFile},
        {"Spazio di indirizzi del processo", status.ullTotalVirtual},
        {"Working set minimo del processo", minimumWorkingSet},
        {"Working set massimo del processo", maximumWorkingSet},
    };
}

} // namespace orv::tools
