/*
 * Checks that spreadsheet text is read into the right model whatever its separator, decimal mark,
 * line ends, quoting or encoding. One table of cells, kPortal, is turned into text by Join, after
 * WithDecimalComma or Quoted where a case needs them, and the result is compared with the model
 * written by hand in PortalModel. ReadText runs the reader and keeps its result beside its fault
 * list, which FaultsOf turns into text. Changes to kPortal must be matched in PortalModel and in
 * the row numbers expected by the last test.
 */
#include "model/spreadsheet_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orv::model {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A portal frame with an item in every section, every field given a value other than its
// default in some row, so that a column read into the wrong field shows; numbers written with a
// decimal point.
const Rows kPortal = {
    {"NODI"},
    {"id", "x", "y"},
    {"1", "0", "0"},
    {"2", "0", "3.5"},
    {"3", "4.25", "3.5"},
    {"MATERIALI"},
    {"id", "E", "nu", "gamma"},
    {"1", "2.1e8", "0.25", "78.5"},
    {"SEZIONI"},
    {"id", "A", "I", "As"},
    {"5", "0.01", "1.5e-4", "0.0083"},
    {"ASTE"},
    {"id", "nodo_i", "nodo_j", "materiale", "sezione", "cerniera_i", "cerniera_j"},
    {"1", "1", "2", "1", "5", "1", ""},
    {"2", "2", "3", "1", "5", "0", "1"},
    {"VINCOLI"},
    {"nodo", "ux", "uy", "rz"},
    {"1", "1", "1", "1"},
    {"3", "", "1", "0"},
    {"MOLLE"},
    {"nodo", "kx", "ky", "kr"},
    {"3", "1000", "", ""},
    {"2", "", "2500", "1.5e4"},
    {"CEDIMENTI"},
    {"caso", "nodo", "ux", "uy", "rz"},
    {"G", "1", "0.002", "-0.01", "-0.001"},
    {"CARICHI_NODALI"},
    {"caso", "nodo", "Fx", "Fy", "Mz"},
    {"Q vento", "2", "10.5", "", "-2"},
    {"G", "3", "", "-4", ""},
    {"CARICHI_ASTE"},
    {"caso", "asta", "tipo", "direzione", "q_i", "q_j", "a"},
    {"G", "2", "distribuito", "Y", "-5", "", ""},
    {"Q vento", "1", "Concentrato", "locale", "3", "", "1.75"},
    {"PESO_PROPRIO"},
    {"caso", "fattore"},
    {"G", "1"},
    {"COMBINAZIONI"},
    {"nome", "caso", "coefficiente"},
    {"SLU", "G", "1.3"},
    {"SLU", "Q vento", "1.5"},
    {"UNITA"},
    {"lunghezza", "forza"},
    {"m", "kN"},
};

// What kPortal must read into; the source file and dialect are left for the caller to set.
Model PortalModel() {
    Model m;
    m.nodes = {{1, 0, 0}, {2, 0, 3.5}, {3, 4.25, 3.5}};
    // The third value is the shear modulus, derived from E and nu as E / (2 (1 + nu)): with nu
    // 0.25 the divisor is 2.5, giving 8.4e7.
    m.materials = {{1, 2.1e8, 2.1e8 / 2.5, 78.5}};
    m.sections = {{5, 0.01, 1.5e-4, 0.0083}};
    m.members = {{1, 1, 2, 1, 5, true, false}, {2, 2, 3, 1, 5, false, true}};
    m.restraints = {{1, true, true, true}, {3, false, true, false}};
    m.springs = {{3, 1000, 0, 0}, {2, 0, 2500, 1.5e4}};
    m.settlements = {{"G", 1, 0.002, -0.01, -0.001}};
    m.nodalLoads = {{"Q vento", 2, 10.5, 0, -2}, {"G", 3, 0, -4, 0}};
    // The empty q_j of the distributed load takes the value of q_i, so the load is uniform at -5.
    // For the point load it stays 0.
    m.memberLoads = {{"G", 2, MemberLoadKind::kDistributed, LoadDirection::kGlobalY, -5, -5, 0},
                     {"Q vento", 1, MemberLoadKind::kPoint, LoadDirection::kLocalY, 3, 0, 1.75}};
    m.selfWeights = {{"G", 1}};
    m.combinations = {{"SLU", "G", 1.3}, {"SLU", "Q vento", 1.5}};
    // G comes first although the nodal loads start with "Q vento", because the settlements above
    // them already name G.
    m.loadCases = {"G", "Q vento"};
    // Force comes before length here, the reverse of the columns in the UNITA section.
    m.units = {{"kN", "m"}};
    return m;
}

// Empty cells keep their separators, so {"3", "1000", "", ""} becomes "3;1000;;" and later columns
// do not shift. Cells are written as they are: one that contains the separator would split.
std::string Join(const Rows& rows, char separator, const std::string& lineEnd = "\n") {
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            text += (k ? std::string(1, separator) : "") + row[k];
        }
        text += lineEnd;
    }
    return text;
}

// Numbers with a decimal comma, as Italian spreadsheets write them.
Rows WithDecimalComma(Rows rows) {
    for (auto& row : rows) {
        for (auto& cell : row) {
            // A leading digit or minus sign marks a number, so "-0.01" becomes "-0,01" while names
            // such as "Q vento" are untouched. The cast is needed because isdigit is undefined for
            // negative char values.
            if (!cell.empty() &&
                (std::isdigit(static_cast<unsigned char>(cell[0])) || cell[0] == '-')) {
                for (char& c : cell) {
                    c = c == '.' ? ',' : c;
                }
            }
        }
    }
    return rows;
}

// Every cell in quotes, quotes inside doubled, as some spreadsheets export.
Rows Quoted(Rows rows) {
    for (auto& row : rows) {
        for (auto& cell : row) {
            cell = "\"" + cell + "\"";
        }
    }
    return rows;
}

// The outcome of one read: the model with its places, and the faults found on the way.
struct Read {
    SpreadsheetRead result;
    FaultList faults{"telaio.csv"};
};

// Faults are not checked here, so a test can look at what was read from a text that also has
// faults.
std::unique_ptr<Read> ReadText(const std::string& text) {
    auto read = std::make_unique<Read>();
    read->result = ReadSpreadsheet(text, "telaio.csv", read->faults);
    return read;
}

// One message per line, and an empty string when no fault was kept; comparing with "" therefore
// shows the messages themselves when a test fails.
std::string FaultsOf(const Read& read) {
    std::string text;
    for (const Fault& fault : read.faults.Kept()) {
        text += read.faults.Format(fault) + "\n";
    }
    return text;
}

// The dialect is the one the reader must recognise from the text alone: separator first, then
// decimal mark.
struct DialectCase {
    std::string name;
    std::string text;
    SpreadsheetDialect dialect;
};

TEST(SpreadsheetReader, EveryDialectGivesTheSameModel) {
    const std::string semicolonComma = Join(WithDecimalComma(kPortal), ';');
    // The last case puts a row of blank cells and a commented row between nodes 2 and 3, so
    // neither may end the section or become an item.
    const DialectCase cases[] = {
        {"comma, decimal point", Join(kPortal, ','), {',', '.'}},
        {"semicolon, decimal comma", semicolonComma, {';', ','}},
        {"semicolon, decimal point", Join(kPortal, ';'), {';', '.'}},
        {"byte-order mark, CR LF", "\xEF\xBB\xBF" + Join(kPortal, ',', "\r\n"), {',', '.'}},
        {"lone CR line ends", Join(WithDecimalComma(kPortal), ';', "\r"), {';', ','}},
        {"every cell quoted", Join(Quoted(WithDecimalComma(kPortal)), ';'), {';', ','}},
        {"every cell quoted, comma separator", Join(Quoted(kPortal), ','), {',', '.'}},
        {"comments, blank rows and rows of empty cells",
         "# Telaio di prova; unita' kN e m\n\n;;;\n" +
             Join(Rows(kPortal.begin(), kPortal.begin() + 4), ';') + " ; ;\n#1;2;3\n" +
             Join(Rows(kPortal.begin() + 4, kPortal.end()), ';'),
         {';', '.'}},
    };
    for (const DialectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ReadText(c.text);
        EXPECT_EQ(FaultsOf(*read), "");
        Model expected = PortalModel();
        expected.sourceFile = "telaio.csv";
        expected.dialect = c.dialect;
        EXPECT_EQ(read->result.model, expected);
    }
}

// Cells follow their header, not their position: "3;4;7" under "Y;X;ID" is node 7 at x 4, y 3. G
// is taken as given when nu is absent, other missing optional columns read as 0 or false, and
// loads without a caso column go to case "1". The member joins node 7 to itself, which the reader
// accepts without a fault.
TEST(SpreadsheetReader, ColumnsInAnyOrderAndCaseAbsentOptionalOnesAndDefaultCase) {
    const auto read = ReadText("nodi\nY;X;ID\n3;4;7\n"
                               "Materiali\nG;E;id\n80;200;1\n"
                               "sezioni\nI;A;id\n2;1;1\n"
                               "ASTE\nsezione;materiale;nodo_j;nodo_i;id\n1;1;7;7;1\n"
                               "CARICHI_NODALI\nnodo;Fy\n7;-1\n");
    EXPECT_EQ(FaultsOf(*read), "");
    const Model& m = read->result.model;
    EXPECT_EQ(m.nodes, (std::vector<Node>{{7, 4, 3}}));
    EXPECT_EQ(m.materials, (std::vector<Material>{{1, 200, 80, 0}}));
    EXPECT_EQ(m.sections, (std::vector<Section>{{1, 1, 2, 0}}));
    EXPECT_EQ(m.members, (std::vector<Member>{{1, 7, 7, 1, 1, false, false}}));
    EXPECT_EQ(m.nodalLoads, (std::vector<NodalLoad>{{"1", 7, 0, -1, 0}}));
    EXPECT_EQ(m.loadCases, std::vector<std::string>{"1"});
}

// In Windows-1252 the bytes E0 and 80 are an accented a and the euro sign. Here they are not valid
// UTF-8, and both texts must end up as the same UTF-8 name. The loads also come before the node
// they refer to.
TEST(SpreadsheetReader, TextInWindows1252OrUtf8ReadsTheSame) {
    const std::string tail = ";1;1\nNODI\nid;x;y\n1;0;0\n";
    const std::string head = "CARICHI_NODALI\ncaso;nodo;Fx\n";
    const auto latin = ReadText(head + "Neve \xE0 quota \x80" + tail);
    const auto utf8 = ReadText(head + "Neve \xC3\xA0 quota \xE2\x82\xAC" + tail);
    // Guards the index below, which would be out of range if no case had been read.
    ASSERT_EQ(latin->result.model.loadCases.size(), 1u);
    EXPECT_EQ(latin->result.model.loadCases[0], "Neve \xC3\xA0 quota \xE2\x82\xAC");
    EXPECT_EQ(utf8->result.model.loadCases, latin->result.model.loadCases);
}

// The quoted line end makes the second load fill rows 4 and 5, so the bad id is on row 9; counting
// records instead would give 8. The load cases survive that fault.
TEST(SpreadsheetReader, QuotedCellsKeepSeparatorsQuotesAndLineEnds) {
    const auto read = ReadText("CARICHI_NODALI\ncaso;nodo;Fx\n"
                               "\"vento; \"\"forte\"\"\";1;1\n\"due\nrighe\";1;2\n"
                               "NODI\nid;x;y\n1;0;0\nbad;0;0\n");
    EXPECT_EQ(read->result.model.loadCases,
              (std::vector<std::string>{"vento; \"forte\"", "due\nrighe"}));
    // Rows are counted by lines of the file, a line end inside quotes included.
    EXPECT_NE(FaultsOf(*read).find("riga 9, colonna 1: id:"), std::string::npos) << FaultsOf(*read);
}

TEST(SpreadsheetReader, RowsOfItemsArePlacedForLaterMessages) {
    const auto read = ReadText(Join(kPortal, ';'));
    const SourcePlaces& places = read->result.places;
    // Rows count from 1: the ASTE title is on 12, its column names on 13 and the two members on 14
    // and 15. Columns also count from 1, and 0 means the section has no such column, as with
    // "tipo", which belongs to the member loads.
    EXPECT_EQ(places.members.row, 12);
    EXPECT_EQ(places.members.rows, (std::vector<int>{14, 15}));
    EXPECT_EQ(places.members.Column("nodo_j"), 3);
    EXPECT_EQ(places.members.Column("tipo"), 0);
}

} // namespace
} // namespace orv::model
