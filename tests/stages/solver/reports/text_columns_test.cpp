// A row's cells are the cells the one-cell writers give, whichever path each number takes: its
// fixed form, the fallbacks, a distance's recent text, or a row buffer that has to make room
// first.
#include <gtest/gtest.h>

#include <cmath>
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

} // namespace
} // namespace orv::solver
