#include "memory_table.h"

#include <algorithm>

namespace orv::tools {

namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;

// Ten digits of megabytes and the unit.
constexpr std::size_t kFigureWidth = 13;

std::string Figure(const MemoryFigure& figure) {
    return figure.bytes ? std::to_string(*figure.bytes / kMegabyte) + " MB" : "nessuno";
}

} // namespace

std::string MemoryTable(const std::vector<MemoryFigure>& figures) {
    // The label column is as wide as the longest label with its colon, so that the figures of
    // every row end in the same column whichever labels the system has.
    std::size_t labelWidth = 0;
    for (const MemoryFigure& figure : figures) {
        labelWidth = std::max(labelWidth, figure.label.size() + 1);
    }
    std::string table = "IMPOSTAZIONI DI MEMORIA\n\n";
    for (const MemoryFigure& figure : figures) {
        const std::string label = figure.label + ":";
        const std::string value = Figure(figure);
        const std::size_t blanks =
            labelWidth - label.size() + 1 + kFigureWidth - std::min(kFigureWidth, value.size());
        table.append(label).append(blanks, ' ').append(value) += '\n';
    }
    return table;
}

} // namespace orv::tools
