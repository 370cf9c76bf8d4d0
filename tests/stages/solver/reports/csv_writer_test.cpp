// Rows of risultati.csv: cells between separators, quoted as spreadsheets quote them, in the
// model's decimal mark.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "solver/reports/csv_writer.h"

namespace orv::solver {
namespace {

std::string Written(char separator, char mark, void (*write)(CsvWriter&)) {
    std::ostringstream out;
    {
        CsvWriter csv(out, model::SpreadsheetDialect{separator, mark});
        write(csv);
    }
    return out.str();
}

TEST(CsvWriter, SeparatesQuotesAndMarksCellsAsSpreadsheetsReadThem) {
    struct Case {
        char separator, mark;
        void (*write)(CsvWriter&);
        const char* text;
    };
    const Case cases[] = {
        {';', ',', [](CsvWriter& c) { c.Text("N").Id(12).Distance(2.5).End(); }, "N;12;2,5\r\n"},
        {';', '.', [](CsvWriter& c) { c.Text("a;b").Text("x\"y").End(); },
         "\"a;b\";\"x\"\"y\"\r\n"},
        // A mark that is the separator puts each number in quotes, after its separator.
        {',', ',',
         [](CsvWriter& c) {
             NoiseFloor f;
             f.See(10.0);
             c.Text("u").Number(-1.5, f).Distance(0.25).End();
         },
         "u,\"-1,50000e+00\",\"0,25\"\r\n"},
        {';', '.',
         [](CsvWriter& c) {
             c.Row({"", "z"});
             c.Id(-3).End();
         },
         ";z\r\n-3\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.separator, c.mark, c.write), c.text) << c.text;
    }
}

// A row's numbers are their scientific texts, whichever path each takes: rows long enough to fill
// the row's buffer, values std::to_chars is left to print, a first cell and quoted marks.
TEST(CsvWriter, NumbersAreTheirScientificTexts) {
    const NoiseFloor floor; // no noise: every value printed
    const std::vector<double> values = {1.5,    -2.25e-3, 1.000005, 0.0,          1e300,
                                        -1e299, 5e-324,   7.5e22,   std::nan(""), 123456.5};
    for (const char separator : {';', ','}) {
        std::ostringstream out;
        std::string expected;
        {
            CsvWriter csv(out, model::SpreadsheetDialect{separator, ','});
            for (int line = 0; line < 3; ++line) {
                for (int k = 0; k < 30; ++k) {
                    for (const double value : values) {
                        csv.Number(value, floor);
                        if (k > 0 || value != values.front()) {
                            expected += separator;
                        }
                        const std::string text = Scientific(floor.Clean(value), ',');
                        expected +=
                            text.find(separator) != std::string::npos ? '"' + text + '"' : text;
                    }
                }
                csv.End();
                expected += "\r\n";
            }
        }
        EXPECT_EQ(out.str(), expected) << separator;
    }
}

} // namespace
} // namespace orv::solver
