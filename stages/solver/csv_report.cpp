/*
 * Writes an analysis as CSV tables for spreadsheets, and the figures of the solve itself as
 * labelled text. Each CSV row is assembled in one reused buffer, quoted field by field, and sent
 * to the stream in a single write. Each section walks the tables again and finds the load state
 * through the table's index: names, displacements and reactions come from the state, member forces
 * and noise floors from the table. Nodes and members are matched by position, so those arrays must
 * keep the frame's order.
 */
#include <initializer_list>
#include <string>

#include "solver/reports.h"

namespace orv::solver {

namespace {

// Holds the stream by reference, so the stream must outlive the writer; the separator and the mark
// are copied.
class CsvWriter {
  public:
    // special_ reads separator_, which works because separator_ is declared before it: members are
    // initialised in declaration order, not in the order written here.
    CsvWriter(std::ostream& out, const model::SpreadsheetDialect& dialect)
        : out_(out), separator_(dialect.separator),
          mark_(dialect.decimalMark), special_{separator_, '"', '\r', '\n'} {}

    // An empty list gives just the line end, which is how the sections below are set apart.
    void Row(std::initializer_list<std::string> cells) {
        line_.clear();
        for (const std::string& cell : cells) {
            // The first cell is recognised by its address, not its text, so a later cell with the
            // same content still gets its separator.
            if (&cell != cells.begin()) {
                line_ += separator_;
            }
            AppendField(cell);
        }
        line_ += "\r\n";
        out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    }
    // Cleaning comes before formatting, so a value within the floor is printed as a plain zero.
    // The text is not quoted here: it goes through AppendField like other cells, so with a comma
    // as both separator and mark, 1,5 becomes "1,5" and stays one cell.
    std::string Number(double value, const NoiseFloor& floor) const {
        return Scientific(floor.Clean(value), mark_);
    }
    // Positions along a member have no noise floor, so small ones are kept.
    std::string Distance(double value) const { return Short(value, mark_); }

  private:
    // Quoted as spreadsheets quote: when the text holds the separator, a quote or a line end.
    void AppendField(const std::string& text) {
        // With separator ; the text a;"b" becomes "a;""b""": the whole is wrapped in quotes and
        // each inner quote is doubled, so that a reader can tell it from the closing one.
        if (text.find_first_of(special_) == std::string::npos) {
            line_ += text;
            return;
        }
        line_ += '"';
        for (char c : text) {
            line_ += c;
            if (c == '"') {
                line_ += '"';
            }
        }
        line_ += '"';
    }

    std::ostream& out_;
    char separator_;
    char mark_;
    std::string special_;
    std::string line_;
};

} // namespace

// Each table's state must be a valid index into the analysis states, and its member rows must
// cover all the frame's members; neither is checked here.
void WriteCsvReport(const Analysis& analysis, const std::vector<StateTable>& tables,
                    std::ostream& out) {
    const Frame& f = analysis.frame;
    CsvWriter csv(out, f.dialect);
    csv.Row({"SPOSTAMENTI"});
    csv.Row({"caso", "nodo", "ux", "uy", "rz"});
    for (const StateTable& t : tables) {
        const LoadState& s = analysis.states[t.state];
        for (std::size_t n = 0; n < f.nodes.size(); ++n) {
            const auto& u = s.displacements[n];
            // A node whose rotation is undefined gets an empty cell, which keeps the row at five
            // columns and differs from a computed rotation of zero.
            csv.Row({s.name, std::to_string(f.nodes[n].id), csv.Number(u[kUx], t.translation),
                     csv.Number(u[kUy], t.translation),
                     f.nodes[n].equation[kRz] == kUndefined ? "" : csv.Number(u[kRz], t.rotation)});
        }
    }
    csv.Row({});
    csv.Row({"REAZIONI"});
    csv.Row({"caso", "nodo", "Rx", "Ry", "Mz"});
    for (const StateTable& t : tables) {
        const LoadState& s = analysis.states[t.state];
        for (std::size_t n = 0; n < f.nodes.size(); ++n) {
            const FrameNode& node = f.nodes[n];
            // One restrained or sprung component is enough for a row with all three reactions;
            // other nodes are left out.
            bool supported = false;
            for (int k = 0; k < 3; ++k) {
                supported = supported || node.restrained[k] || node.spring[k] != 0.0;
            }
            if (supported) {
                const auto& r = s.reactions[n];
                csv.Row({s.name, std::to_string(node.id), csv.Number(r[kUx], t.force),
                         csv.Number(r[kUy], t.force), csv.Number(r[kRz], t.moment)});
            }
        }
    }
    csv.Row({});
    csv.Row({"SOLLECITAZIONI"});
    csv.Row({"caso", "asta", "N_i", "T_i", "M_i", "N_j", "T_j", "M_j"});
    for (const StateTable& t : tables) {
        const LoadState& s = analysis.states[t.state];
        for (std::size_t m = 0; m < f.members.size(); ++m) {
            const MemberRow& row = t.members[m];
            // Moments have a floor of their own because their magnitudes are in another unit than
            // the forces.
            csv.Row({s.name, std::to_string(f.members[m].id), csv.Number(row.atI.N, t.force),
                     csv.Number(row.atI.T, t.force), csv.Number(row.atI.M, t.moment),
                     csv.Number(row.atJ.N, t.force), csv.Number(row.atJ.T, t.force),
                     csv.Number(row.atJ.M, t.moment)});
        }
    }
    csv.Row({});
    csv.Row({"ESTREMI"});
    csv.Row({"caso", "asta", "N_max", "x_N_max", "N_min", "x_N_min", "T_max", "x_T_max", "T_min",
             "x_T_min", "M_max", "x_M_max", "M_min", "x_M_min"});
    for (const StateTable& t : tables) {
        const LoadState& s = analysis.states[t.state];
        for (std::size_t m = 0; m < f.members.size(); ++m) {
            const auto& r = t.members[m].ranges;
            csv.Row({s.name, std::to_string(f.members[m].id),
                     csv.Number(r[kAxial].max.value, t.force), csv.Distance(r[kAxial].max.x),
                     csv.Number(r[kAxial].min.value, t.force), csv.Distance(r[kAxial].min.x),
                     csv.Number(r[kShear].max.value, t.force), csv.Distance(r[kShear].max.x),
                     csv.Number(r[kShear].min.value, t.force), csv.Distance(r[kShear].min.x),
                     csv.Number(r[kBending].max.value, t.moment), csv.Distance(r[kBending].max.x),
                     csv.Number(r[kBending].min.value, t.moment), csv.Distance(r[kBending].min.x)});
        }
    }
}

void WriteWorkRecord(const Analysis& analysis, std::ostream& out) {
    const SolveRecord& r = analysis.record;
    const long long n = r.unknowns;
    // The fill ratio divides by the entries off the diagonal: 30 stored terms, 10 unknowns and 40
    // factor terms give 40 / 20 = 2. A matrix with nothing off its diagonal would divide by zero,
    // so it prints 0.
    out << "SOLUTORE - registro di lavoro\n"
        << "incognite:                         " << n << "\n"
        << "termini non nulli (triangolo sup.): " << r.stiffnessNonZeros << "\n"
        << "termini non nulli del fattore L:    " << r.factorNonZeros << "\n"
        << "riempimento (fattore / matrice):    "
        << Short(r.stiffnessNonZeros > n
                     ? static_cast<double>(r.factorNonZeros) / (r.stiffnessNonZeros - n)
                     : 0.0)
        << "\n"
        << "ordinamento:                        " << r.ordering << "\n"
        << "fattorizzazione:                    LDLT sparsa semplice (Eigen)\n\n"
        << "tempi (s):\n";
    for (const Timing& t : r.timings) {
        out << "  " << t.step << ": " << Short(t.seconds) << "\n";
    }
    out << "\nresiduo relativo di ogni soluzione |Ku-f|/|f|:\n";
    // Goes through the analysis states directly, so this list does not depend on which tables were
    // built.
    for (const LoadState& s : analysis.states) {
        out << "  " << (s.combination ? "combinazione \"" : "caso \"") << s.name
            << "\": " << Scientific(s.residual) << "\n";
    }
}

} // namespace orv::solver
