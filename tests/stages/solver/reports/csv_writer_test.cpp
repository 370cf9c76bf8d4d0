// Rows of risultati.csv: cells between separators, quoted as spreadsheets quote them, in the
// model's decimal mark.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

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

} // namespace
} // namespace orv::solver
