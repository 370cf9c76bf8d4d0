#include "memory_table.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orv::tools {
namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;

std::vector<std::string> Rows(const std::string& table) {
    std::vector<std::string> rows;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    return rows;
}

// Labels of either system's length, a limit that is not set, and figures of one to ten digits:
// every figure ends in the same column, one blank at least after the longest label.
TEST(MemoryTableTest, FiguresEndInOneColumnWhateverTheLabels) {
    const std::vector<MemoryFigure> figures = {
        {"Memoria fisica totale", 16384 * kMegabyte},
        {"Limite dello spazio di indirizzi del processo", std::nullopt},
        {"Area di swap libera", 0},
        {"Spazio di indirizzi del processo", 1234567890ull * kMegabyte},
        {"Limite dello stack del processo", 8 * kMegabyte},
    };
    const std::vector<std::string> rows = Rows(MemoryTable(figures));
    ASSERT_EQ(rows.size(), 2 + figures.size());
    EXPECT_EQ(rows[0], "IMPOSTAZIONI DI MEMORIA");
    EXPECT_EQ(rows[1], "");
    const std::string& longest = rows[3];
    EXPECT_EQ(longest, "Limite dello spazio di indirizzi del processo:       nessuno");
    EXPECT_EQ(rows[2], "Memoria fisica totale:                              16384 MB");
    for (std::size_t k = 2; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].size(), longest.size()) << rows[k];
        EXPECT_EQ(rows[k].find(figures[k - 2].label + ":"), 0u) << rows[k];
    }
    EXPECT_EQ(rows[5], "Spazio di indirizzi del processo:              1234567890 MB");
}

} // namespace
} // namespace orv::tools
