// A row's cells are the cells the one-cell writers give, whichever path each cell takes: a
// number's fixed form or the fallbacks, a distance's recent text, a short id or another, or a row
// buffer that has to make room first.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "model/block_writer.h"
#include "solver/reports/text_columns.h"

namespace orv::solver {
namespace {

TEST(TextColumns, RowCellsAreTheSingleCells) {
    NoiseFloor floor;
    floor.See(2500.0);
    const FixedFormat format(2500.0, kSignificant);
    // Fixed forms, a half of the last decimal, noise, a value too large for the fixed form's
    // units and a NaN, in rows long enough to fill the row buffer several times.
    const std::vector<double> values = {1234.5678, -0.5,   12.345, -12.345,      0.0,
                                        1e-13,     -1e-13, 2.5e7,  -3.25e12,     0.05,
                                        -2499.99,  7.0,    1e300,  std::nan(""), -0.004};
    std::ostringstream stream;
    std::string expected;
    {
        model::BlockWriter out(stream);
        TextRow row(out);
        for (int line = 0; line < 3; ++line) {
            for (int k = 0; k < 40; ++k) {
                // Ids of up to eight digits and the others.
                for (const int id :
                     {k, 12345678, 99999999, 100000000, -3, std::numeric_limits<int>::max(),
                      std::numeric_limits<int>::min()}) {
                    row.Id(id);
                    Id(expected, id);
                }
                for (const double value : values) {
                    row.Number(value, floor, format);
                    Number(expected, value, floor, format);
                }
                // Distances that repeat, as along the members, and some that do not.
                for (const double x : {0.0, 3.2, 1.6, 1234567.0, 0.1 * k}) {
                    row.Distance(x);
                    Distance(expected, x);
                }
            }
            row.End();
            expected += '\n';
        }
    }
    EXPECT_EQ(stream.str(), expected);
}

// Two spaces, then the id right-aligned in eight characters, or all of it where it is longer.
TEST(TextColumns, IdsHaveTwoSpacesThenEight) {
    struct Case {
        int id;
        const char* cell;
    };
    for (const Case& c : {Case{7, "         7"}, Case{99999999, "  99999999"},
                          Case{100000000, "  100000000"}, Case{-3, "        -3"}}) {
        std::ostringstream stream;
        {
            model::BlockWriter out(stream);
            TextRow row(out);
            row.Id(c.id).End();
        }
        EXPECT_EQ(stream.str(), std::string(c.cell) + "\n") << c.id;
    }
}

// Rows kept in the row buffer reach the text in their order, the last of them when the TextRow
// goes, before what is written next.
TEST(TextColumns, KeptRowsComeInOrderTheLastWhenTheRowGoes) {
    std::ostringstream stream;
    std::string expected = "title\n";
    {
        model::BlockWriter out(stream);
        out << "title\n";
        {
            TextRow row(out);
            for (int id = 0; id < 500; ++id) {
                row.Id(id).Distance(0.5 * id).EndKeeping();
                Id(expected, id);
                Distance(expected, 0.5 * id);
                expected += '\n';
            }
        }
        out << "end\n";
    }
    expected += "end\n";
    EXPECT_EQ(stream.str(), expected);
}

} // namespace
} // namespace orv::solver
