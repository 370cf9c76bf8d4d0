/*
 * Writes two plain-text reports in Italian: the model as it was read, and the outcome of its
 * checks with the numbering of the unknowns. Prose is appended straight to the BlockWriter's text,
 * while tabular rows are gathered by Table and passed on at the end of each row. Both ways lead to
 * the same writer, so a row must be ended before prose or another heading follows. The columns of
 * a heading and the cells of its rows are matched by hand, in order and in width.
 */
#include "preproc/reports.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/block_writer.h"
#include "model/counted.h"
#include "model/design_actions.h"
#include "model/load_words.h"
#include "model/number_text.h"
#include "model/seismic_words.h"
#include "model/whole_number_text.h"

namespace orv::preproc {
namespace {

using namespace model;

// A table of right-aligned columns, each row gathered in a buffer and handed to the writer whole.
class Table {
  public:
    // Holds nothing but the row being gathered, so several tables can use one writer in turn as
    // long as none leaves a row open.
    explicit Table(BlockWriter& writer) : row_(writer) {}

    // A text as wide as the column or wider is written whole with no blank before it: it pushes
    // the rest of the row to the right but loses nothing. "nodo" in a width of 10 gets 6 blanks.
    Table& Cell(std::string_view text, std::size_t width) {
        if (text.size() < width) {
            row_.Advance(PutBlanks(width - text.size()));
        }
        row_.Append(text);
        return *this;
    }
    // The buffer is initialised because NumberCell copies all of it, beyond the end of the digits
    // too.
    Table& Int(long long value) {
        NumberText text{};
        return NumberCell(text, PutWholeNumber(text.data(), value), kIdWidth);
    }
    Table& Number(double value) {
        NumberText text{};
        return NumberCell(text, PutNumber(text.data(), value), kNumberWidth);
    }
    Table& Flag(bool value) { return Cell(value ? "1" : "0", kFlagWidth); }
    // Quoted, its line ends as blanks.
    Table& Text(std::string_view text) {
        // Has no width and is not aligned, so callers place it in the last columns, where its
        // length shifts no number.
        row_.Append("  \"");
        for (const char c : text) {
            // Room is asked for one character at a time, as the length of a name has no limit
            // here. A line end left in would break the row in two.
            char* const at = row_.Room(1);
            *at = c == '\n' ? ' ' : c;
            row_.Advance(at + 1);
        }
        row_.Append("\"");
        return *this;
    }
    // Every chain of cells has to finish with this; until then the row stays in the buffer.
    void End() {
        row_.Append("\n");
        row_.End();
    }

    static constexpr std::size_t kIdWidth = 10;
    static constexpr std::size_t kNumberWidth = 25;
    // Leaves two blanks before the longest flag headings, "cerniera_i" and "cerniera_j", which
    // take 10 characters.
    static constexpr std::size_t kFlagWidth = 12;

  private:
    // Room for the text of any number, a whole one or not.
    static constexpr std::size_t kNumberTextSize = 32;
    // One buffer serves both number writers, so it must satisfy the larger of their needs.
    static_assert(kNumberTextSize >= kWholeNumberRoom && kNumberTextSize >= kNumberTextRoom);
    // The blanks before a number never run past those copied.
    static_assert(kIdWidth <= kNumberTextSize && kNumberWidth <= kNumberTextSize);
    using NumberText = std::array<char, kNumberTextSize>;
    static constexpr NumberText kBlanks = [] {
        NumberText blanks{};
        blanks.fill(' ');
        return blanks;
    }();

    // `count` blanks at the row's end, returning their end: as many as kBlanks holds in one copy of
    // its fixed size, with no call.
    char* PutBlanks(std::size_t count) {
        // The fixed copy below cannot give more blanks than kBlanks holds, so wider gaps are
        // filled to their exact count.
        if (count > kBlanks.size()) {
            return std::fill_n(row_.Room(count), count, ' ');
        }
        // Room is for the full copy, not for `count`: for 6 blanks 32 are written, and the end
        // returned lies after the sixth, so that the next text covers the others.
        char* const at = row_.Room(kBlanks.size());
        std::memcpy(at, kBlanks.data(), kBlanks.size());
        return at + count;
    }

    // A number's cell: the blanks and the whole buffer each copied at their fixed size in one
    // room, which takes no call as copies of the text's own length would, the buffer's tail
    // then written over by what follows.
    Table& NumberCell(const NumberText& text, const char* end, std::size_t width) {
        // For 125 in a width of 10 the length is 3 and the pad 7: the buffer is copied from
        // position 7, and the row goes on from position 10.
        const auto length = static_cast<std::size_t>(end - text.data());
        // A number longer than its column gets no pad and is not cut. Without the test the
        // unsigned difference would wrap to a huge offset.
        const std::size_t pad = length < width ? width - length : 0;
        // The pad is at most the width, which the assertions keep within kBlanks, so the text
        // copied after it always fits in this room.
        char* const at = row_.Room(kBlanks.size() + text.size());
        // The blanks go first: copied after the text, they would wipe out its digits.
        std::memcpy(at, kBlanks.data(), kBlanks.size());
        std::memcpy(at + pad, text.data(), text.size());
        row_.Advance(at + pad + length);
        return *this;
    }

    RowBuffer row_;
};

// Writes a blank line, the name with the number of items, as in "NODI (3)", and the column names.
// The column row is ended before returning, so the caller's rows follow it directly. With a count
// of zero the heading still appears, with no rows under it.
void Heading(BlockWriter& writer, std::string_view name, std::size_t count,
             std::initializer_list<std::pair<std::string_view, std::size_t>> columns) {
    std::string& out = writer.text();
    // Appended piece by piece: "\n" + std::string(...) trips GCC 12's -Wrestrict at -O2.
    out += '\n';
    out += name;
    out += " (";
    out += std::to_string(count);
    out += ")\n";
    Table table(writer);
    for (const auto& [column, width] : columns) {
        table.Cell(column, width);
    }
    table.End();
}

// Int, Number and Flag use these same widths, so a heading stands over its column when it is given
// the constant of the cell below it.
constexpr std::size_t kId = Table::kIdWidth;
constexpr std::size_t kNum = Table::kNumberWidth;
constexpr std::size_t kFlag = Table::kFlagWidth;

// Numbers begin at column 28: "  nodi" takes 6 characters and gets 22 blanks. A label of 28 or
// more would still be parted from its number by one blank.
void Count(std::string& out, std::string_view what, std::size_t count) {
    std::string line = "  " + std::string(what);
    line.append(line.size() < 28 ? 28 - line.size() : 1, ' ');
    out += line + std::to_string(count) + "\n";
}

// The title counts more than the lines listed: with a total of 120, 100 kept and 5 consequences it
// says 125, then come the 100 faults, one line for the other 20 and one for the consequences.
void WriteFaults(std::string& out, std::string_view title, const FaultList& list) {
    out += std::string(title) + ": " + std::to_string(list.Total() + list.Consequences()) + "\n";
    for (const Fault& fault : list.Kept()) {
        out += "  " + list.Format(fault) + "\n";
    }
    // Also guards the subtraction, which is unsigned.
    if (list.Total() > list.Kept().size()) {
        const std::size_t more = list.Total() - list.Kept().size();
        out += "  ... " + AndOthers(more) + (more == 1 ? ", non elencato\n" : ", non elencati\n");
    }
    if (list.Consequences() > 0) {
        out += "  " + list.ConsequenceLine() + "\n";
    }
}

// Unknowns count from 0 in the program and from 1 in the report, so 0 becomes "1". The two words
// for the marks are explained to the user in the legend of WriteCheckReport, which has to change
// with them.
std::string UnknownText(int unknown) {
    switch (unknown) {
    case kRestrained:
        return "vincolo";
    case kNoStiffness:
        return "-";
    default:
        return std::to_string(unknown + 1);
    }
}

void WriteSummary(const Model& m, std::string& out) {
    out += "PREPROCESSORE - IL MODELLO COME E' STATO LETTO\n\n";
    out += "File del modello: " + m.sourceFile + "\n";
    // Starts from a std::string so that each + joins text, even when a piece is a single
    // character.
    out += std::string("Separatore \"") + m.dialect.separator + "\", segno decimale \"" +
           m.dialect.decimalMark + "\"\n";
    // The first entry is read only once the list is known not to be empty. The units are just
    // names here: no value is converted.
    if (m.units.empty()) {
        out += "Unita' di misura: quelle del foglio di calcolo, purche' coerenti (ad esempio kN "
               "e m); i risultati sono nelle stesse unita'.\n";
    } else {
        out += "Unita' di misura (sezione UNITA): forze " + m.units[0].force + ", lunghezze " +
               m.units[0].length + "; i risultati sono nelle stesse unita'.\n";
    }
    out += "Assi: X verso destra, Y verso l'alto, rotazioni antiorarie; l'asse locale x "
           "dell'asta va da nodo_i a nodo_j.\n\nQuantita'\n";
    Count(out, "nodi", m.nodes.size());
    Count(out, "materiali", m.materials.size());
    Count(out, "sezioni", m.sections.size());
    Count(out, "aste", m.members.size());
    Count(out, "vincoli", m.restraints.size());
    Count(out, "molle", m.springs.size());
    Count(out, "cedimenti", m.settlements.size());
    Count(out, "carichi nodali", m.nodalLoads.size());
    Count(out, "carichi sulle aste", m.memberLoads.size());
    Count(out, "pesi propri", m.selfWeights.size());
    Count(out, "casi di carico", m.loadCases.size());
    Count(out, "termini di combinazione", m.combinations.size());
}

// One Table serves the four lists, since each row is ended before the next heading is written. The
// alfa of materials and the h of sections are not shown here but in WriteThermalAndStability,
// which keeps these columns the same for models without them.
void WriteStructure(const Model& m, BlockWriter& writer) {
    Table t(writer);
    Heading(writer, "NODI", m.nodes.size(), {{"id", kId}, {"x", kNum}, {"y", kNum}});
    for (const Node& n : m.nodes) {
        t.Int(n.id).Number(n.x).Number(n.y).End();
    }
    Heading(writer, "MATERIALI", m.materials.size(),
            {{"id", kId}, {"E", kNum}, {"G", kNum}, {"gamma", kNum}});
    for (const Material& x : m.materials) {
        t.Int(x.id).Number(x.E).Number(x.G).Number(x.gamma).End();
    }
    Heading(writer, "SEZIONI", m.sections.size(),
            {{"id", kId}, {"A", kNum}, {"I", kNum}, {"As", kNum}});
    for (const Section& s : m.sections) {
        t.Int(s.id).Number(s.A).Number(s.I).Number(s.As).End();
    }
    Heading(writer, "ASTE", m.members.size(),
            {{"id", kId},
             {"nodo_i", kId},
             {"nodo_j", kId},
             {"materiale", kId},
             {"sezione", kId},
             {"cerniera_i", kFlag},
             {"cerniera_j", kFlag}});
    // The references are the user's ids, not positions in the lists, so they can be compared with
    // the spreadsheet.
    for (const Member& a : m.members) {
        t.Int(a.id).Int(a.nodeI).Int(a.nodeJ).Int(a.material).Int(a.section);
        t.Flag(a.hingeI).Flag(a.hingeJ).End();
    }
}

void WriteSupports(const Model& m, BlockWriter& writer) {
    Table t(writer);
    Heading(writer, "VINCOLI", m.restraints.size(),
            {{"nodo", kId}, {"ux", kFlag}, {"uy", kFlag}, {"rz", kFlag}});
    for (const Restraint& r : m.restraints) {
        t.Int(r.node).Flag(r.ux).Flag(r.uy).Flag(r.rz).End();
    }
    Heading(writer, "MOLLE", m.springs.size(),
            {{"nodo", kId}, {"kx", kNum}, {"ky", kNum}, {"kr", kNum}});
    for (const Spring& s : m.springs) {
        t.Int(s.node).Number(s.kx).Number(s.ky).Number(s.kr).End();
    }
    // "  caso" fills its 6 characters exactly: its two blanks match those Text writes first, and
    // the name starts above the opening quote.
    Heading(writer, "CEDIMENTI", m.settlements.size(),
            {{"nodo", kId}, {"ux", kNum}, {"uy", kNum}, {"rz", kNum}, {"  caso", 6}});
    for (const Settlement& s : m.settlements) {
        t.Int(s.node).Number(s.ux).Number(s.uy).Number(s.rz).Text(s.loadCase).End();
    }
}

// Prose and rows alternate here through `out` and `t`, which is sound because each loop leaves its
// row ended.
void WriteLoads(const Model& m, BlockWriter& writer) {
    std::string& out = writer.text();
    Table t(writer);
    Heading(writer, "CARICHI_NODALI", m.nodalLoads.size(),
            {{"nodo", kId}, {"Fx", kNum}, {"Fy", kNum}, {"Mz", kNum}, {"  caso", 6}});
    for (const NodalLoad& l : m.nodalLoads) {
        t.Int(l.node).Number(l.Fx).Number(l.Fy).Number(l.Mz).Text(l.loadCase).End();
    }
    Heading(writer, "CARICHI_ASTE", m.memberLoads.size(),
            {{"asta", kId},
             {"tipo", kFlag},
             {"direzione", kFlag},
             {"q_i", kNum},
             {"q_j", kNum},
             {"a", kNum},
             {"  caso", 6}});
    for (const MemberLoad& l : m.memberLoads) {
        // Kind and direction are printed as words. A word that is empty still takes its 12 columns
        // as blanks, so the numbers after it stay in place.
        t.Int(l.member).Cell(LoadWord(l.kind), kFlag).Cell(LoadWord(l.direction), kFlag);
        t.Number(l.qi).Number(l.qj).Number(l.a).Text(l.loadCase).End();
    }
    Heading(writer, "PESO_PROPRIO", m.selfWeights.size(), {{"fattore", kNum}, {"  caso", 6}});
    for (const SelfWeight& s : m.selfWeights) {
        t.Number(s.factor).Text(s.loadCase).End();
    }
    // Written without Heading because this list has no column names, and an empty list of them
    // would leave a blank line under the title.
    out += "\nCASI DI CARICO (" + std::to_string(m.loadCases.size()) + ")\n";
    for (const std::string& name : m.loadCases) {
        t.Text(name).End();
    }
    Heading(writer, "COMBINAZIONI", m.combinations.size(),
            {{"coefficiente", kNum}, {"  combinazione e caso", 22}});
    for (const CombinationTerm& c : m.combinations) {
        t.Number(c.coefficient).Text(c.combination).Text(c.loadCase).End();
    }
}

// Only for a model that has masses or spectra: the report of any other stays as it was.
void WriteSeismicInput(const Model& m, BlockWriter& writer) {
    // The three tables come together: one mass case alone is enough to print the other two as
    // well, with a count of 0.
    if (m.massCases.empty() && m.nodalMasses.empty() && m.spectra.empty()) {
        return;
    }
    Table t(writer);
    Heading(writer, "MASSE", m.massCases.size(), {{"fattore", kNum}, {"  caso", 6}});
    for (const MassCase& c : m.massCases) {
        t.Number(c.factor).Text(c.loadCase).End();
    }
    Heading(writer, "MASSE_NODALI", m.nodalMasses.size(),
            {{"nodo", kId}, {"m", kNum}, {"J", kNum}});
    for (const NodalMass& n : m.nodalMasses) {
        t.Int(n.node).Number(n.m).Number(n.J).End();
    }
    Heading(writer, "SPETTRO", m.spectra.size(),
            {{"direzione", kFlag},
             {"ag", kNum},
             {"F0", kNum},
             {"Tc", kNum},
             {"suolo", kFlag},
             {"topografia", kFlag},
             {"q", kNum},
             {"smorzamento", kNum},
             {"g", kNum},
             {"modi", kId},
             {"  nome", 6}});
    // The name of the spectrum goes last, after the numbers, because its length varies. The column
    // headed Tc shows TcStar.
    for (const ResponseSpectrum& s : m.spectra) {
        t.Cell(LoadWord(s.direction), kFlag).Number(s.ag).Number(s.F0).Number(s.TcStar);
        t.Cell(LoadWord(s.soil), kFlag).Cell(LoadWord(s.topography), kFlag).Number(s.q);
        t.Number(s.damping).Number(s.g).Int(s.modes).Text(s.name).End();
    }
}

// Only for a model that asks for the code's combinations: the others' reports stay as they were.
void WriteCaseActions(const Model& m, BlockWriter& writer) {
    // Either list is enough: families asked for without any case action still give an empty CASI
    // table and the line of families.
    if (m.caseActions.empty() && m.families.empty()) {
        return;
    }
    Table t(writer);
    Heading(writer, "CASI", m.caseActions.size(),
            {{"tipo", kFlag},
             {"categoria", kFlag},
             {"psi0", kNum},
             {"psi1", kNum},
             {"psi2", kNum},
             {"gamma_sfav", kNum},
             {"gamma_fav", kNum},
             {"  caso", 6}});
    for (const CaseAction& a : m.caseActions) {
        // A case with no category gets a dash, so that the column does not look left out.
        const std::string_view category = LoadWord(a.category);
        t.Cell(LoadWord(a.type), kFlag).Cell(category.empty() ? "-" : category, kFlag);
        t.Number(a.psi0).Number(a.psi1).Number(a.psi2);
        t.Number(a.gammaUnfavourable).Number(a.gammaFavourable).Text(a.loadCase).End();
    }
    writer.text() += "\nCOMBINAZIONI_NTC: ";
    // These four names are fixed text, not taken from the model, so they must be kept in step with
    // the families generated by default.
    if (m.families.empty()) {
        writer.text() += "non data, si generano SLU, RARA, FREQUENTE e QUASI_PERMANENTE\n";
    }
    // The comma goes before each name but the first, as in "SLU, RARA". With no families the loop
    // does nothing, and the line was already ended above.
    for (std::size_t k = 0; k < m.families.size(); ++k) {
        writer.text() +=
            std::string(k == 0 ? "" : ", ") + std::string(LoadWord(m.families[k].family));
    }
    if (!m.families.empty()) {
        writer.text() += "\n";
    }
}

// Expansion coefficients, depths, thermal loads and stability checks, each only when the model
// has any: the report of a model without them is as before.
void WriteThermalAndStability(const Model& m, BlockWriter& writer) {
    Table t(writer);
    // A zero coefficient counts as not given. Once one material has a value all are listed, zeros
    // included, so the rows agree with the count in the heading.
    if (std::any_of(m.materials.begin(), m.materials.end(),
                    [](const Material& x) { return x.alfa != 0.0; })) {
        Heading(writer, "MATERIALI - DILATAZIONE TERMICA", m.materials.size(),
                {{"id", kId}, {"alfa", kNum}});
        for (const Material& x : m.materials) {
            t.Int(x.id).Number(x.alfa).End();
        }
    }
    // The same rule for depths: one section with a depth brings in the whole list.
    if (std::any_of(m.sections.begin(), m.sections.end(),
                    [](const Section& s) { return s.h != 0.0; })) {
        Heading(writer, "SEZIONI - ALTEZZA", m.sections.size(), {{"id", kId}, {"h", kNum}});
        for (const Section& s : m.sections) {
            t.Int(s.id).Number(s.h).End();
        }
    }
    if (!m.thermalLoads.empty()) {
        Heading(writer, "CARICHI_TERMICI", m.thermalLoads.size(),
                {{"asta", kId}, {"dT", kNum}, {"dT_facce", kNum}, {"  caso", 6}});
        for (const ThermalLoad& l : m.thermalLoads) {
            t.Int(l.member).Number(l.dTu).Number(l.dTm).Text(l.loadCase).End();
        }
    }
    if (!m.stability.empty()) {
        // The heading "secondo_ordine" takes 14 characters, more than kFlag allows, so this column
        // is 16 wide and its rows use Cell with that width instead of Flag.
        Heading(writer, "STABILITA", m.stability.size(),
                {{"secondo_ordine", 16}, {"  combinazione", 14}});
        for (const StabilityRequest& s : m.stability) {
            t.Cell(s.secondOrder ? "1" : "0", 16).Text(s.combination).End();
        }
    }
}

} // namespace

// A single writer passes through all the parts, so the order of these calls is the order of the
// report.
void WriteModelReport(const Model& m, std::ostream& stream) {
    BlockWriter writer(stream);
    WriteSummary(m, writer.text());
    WriteStructure(m, writer);
    WriteSupports(m, writer);
    WriteLoads(m, writer);
    WriteSeismicInput(m, writer);
    WriteCaseActions(m, writer);
    WriteThermalAndStability(m, writer);
}

// Reports an outcome already reached and checks nothing itself. The model must be the one the
// outcome was made from, since its nodes are paired with the numbering by position.
void WriteCheckReport(const Model& m, const CheckOutcome& outcome, std::ostream& stream) {
    BlockWriter writer(stream);
    std::string& out = writer.text();
    out += "PREPROCESSORE - CONTROLLI DEL MODELLO " + m.sourceFile + "\n\n";
    // Fixed text, the same whatever was found; a check added to the program or taken out of it has
    // to be changed here by hand.
    out += "Controlli eseguiti:\n"
           "  - lettura di ogni cella: numeri, numeri finiti, E, G, A e I maggiori di zero\n"
           "  - numeri di nodi, materiali, sezioni e aste ripetuti\n"
           "  - aste su nodi, materiali o sezioni mancanti; carichi, vincoli, molle e "
           "cedimenti su nodi o aste mancanti\n"
           "  - aste di lunghezza nulla, aste ripetute sugli stessi nodi, nodi non collegati\n"
           "  - struttura senza vincoli, o con parti senza vincoli\n"
           "  - carichi su componenti che nessuna asta o molla trattiene\n\n";
    WriteFaults(out, "Errori", outcome.faults);
    out += "\n";
    WriteFaults(out, "Avvisi", outcome.warnings);
    // Only faults decide the result: a model with warnings alone passes. The sentence about
    // input.dat just tells the user; no file is held back here.
    out += outcome.faults.Empty() ? "\nEsito: controlli superati\n"
                                  : "\nEsito: il modello ha errori, input.dat non e' scritto\n";
    // The numbering is optional, and without one the report ends at the result. The band figures
    // are not part of the outcome, so they are measured here.
    if (outcome.numbering) {
        const UnknownNumbering& u = *outcome.numbering;
        const BandFigures band = MeasureBand(m, u);
        out += "\nNUMERAZIONE DELLE INCOGNITE\n";
        out += "Nodi in ordine di Cuthill-McKee inverso, per una matrice di rigidezza a banda "
               "stretta.\n";
        out += "Incognite: " + std::to_string(u.count) + "\n";
        out += "Semibanda: " + std::to_string(band.halfBandwidth) + "\n";
        out += "Termini entro il profilo (triangolo superiore, diagonale compresa): " +
               std::to_string(band.profile) + "\n";
        out += "Numero dell'incognita di ogni componente (da 1); \"vincolo\": componente "
               "vincolata; \"-\": componente che nessuna asta o molla trattiene (rotazione di "
               "un nodo con cerniera in ogni asta)\n";
        Table t(writer);
        Heading(writer, "INCOGNITE", m.nodes.size(),
                {{"nodo", kId}, {"ux", kFlag}, {"uy", kFlag}, {"rz", kFlag}});
        // Rows follow the model's order of nodes, not the order of numbering, so the numbers may
        // jump from row to row.
        for (std::size_t n = 0; n < m.nodes.size(); ++n) {
            t.Int(m.nodes[n].id);
            for (const int unknown : u.ofNode[n]) {
                // Cell takes a view of a temporary string, which lives until the end of the
                // statement; by then the text has been appended to the row.
                t.Cell(UnknownText(unknown), kFlag);
            }
            t.End();
        }
    }
}

} // namespace orv::preproc
