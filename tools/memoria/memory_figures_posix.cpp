/*
 * Builds the figures from /proc/meminfo and from the process's resource limits, all in bytes; a
 * value that cannot be read becomes an empty optional, as does an unlimited one.
 */
#include <fstream>
#include <sstream>
#include <sys/resource.h>

#include "memory_figures.h"

namespace orv::tools {

namespace {

// A /proc/meminfo entry, given there in kB.
std::optional<std::uint64_t> MemInfo(const std::string& key) {
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);) {
        std::istringstream fields(line);
        std::string name;
        std::uint64_t kilobytes = 0;
        // The first field keeps its colon, hence the one added to `key`; a line "MemTotal: 2048
        // kB" yields 2048 * 1024 = 2097152 bytes.
        if (fields >> name >> kilobytes && name == key + ":")
            return kilobytes * 1024;
    }
    return std::nullopt;
}

// Reports the soft limit, the one the system enforces, rather than the hard ceiling it may be
// raised to.
std::optional<std::uint64_t> Limit(int resource) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return limit.rlim_cur;
}

} // namespace

std::vector<MemoryFigure> MemoryFigures() {
    return {
        {"Memoria fisica totale", MemInfo("MemTotal")},
        {"Memoria fisica disponibile", MemInfo("MemAvailable")},
        {"Area di swap totale", MemInfo("SwapTotal")},
        {"Area di swap libera", MemInfo("SwapFree")},
        {"Limite dello spazio di indirizzi del processo", Limit(RLIMIT_AS)},
        {"Limite dei dati del processo", Limit(RLIMIT_DATA)},
        {"Limite dello stack del processo", Limit(RLIMIT_STACK)},
    };
}

} // namespace orv::tools
