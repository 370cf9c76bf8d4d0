/*
 * Writes the results as a CSV file of successive sections, and the figures of the solve as
 * labelled text. Most data rows are built cell by cell in a chain of calls that End closes, while
 * headings go through Row, which closes itself. The seismic helpers add their rows to the same
 * writer right after the ordinary ones, before the blank row, so they fall under the heading
 * already written. Moving a helper call past that blank row would detach its rows from their
 * section.
 */
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "model/block_writer.h"
#include "solver/reports/csv_writer.h"
#include "solver/reports/envelope_report.h"
#include "solver/reports/reports.h"
#include "solver/reports/seismic_csv.h"

namespace orv::solver {

void WriteCsvReport(const ReportContext& context, const Analysis& analysis,
                    const std::vector<StateTable>& tables, std::ostream& out) {
    const Frame& f = analysis.frame;
    // The helpers below receive this same writer, including its first-cell flag, so a row must be
    // ended before one of them is called.
    CsvWriter csv(out, f.dialect);
    const UnitNames units = UnitsOf(context.model);
    constexpr std::string_view kModelUnits = "unita' del modello";
    csv.Row({"UNITA"});
    csv.Row({"forza", "lunghezza"});
    // Without given units both columns carry the generic wording, so the row keeps its two cells.
    // The casts give both branches of each conditional one type; the views must not outlive units.
    csv.Row({units.Given() ? std::string_view(units.force) : kModelUnits,
             units.Given() ? std::string_view(units.length) : kModelUnits});
    csv.Row({});
    csv.Row({"SPOSTAMENTI"});
    csv.Row({"caso", "nodo", "ux", "uy", "rz"});
    for (const StateTable& t : tables) {
        const LoadState& s = analysis.states[t.state];
        for (std::size_t n = 0; n < f.nodes.size(); ++n) {
            const auto& u = s.displacements[n];
            csv.Text(s.name)
                .Id(f.nodes[n].id)
                .Number(u[kUx], t.translation)
                .Number(u[kUy], t.translation);
            // The empty text still writes its separator, so the row keeps five cells and an
            // undefined rotation is not mistaken for zero.
            if (f.nodes[n].equation[kRz] == kUndefined) {
                csv.Text("");
            } else {
                csv.Number(u[kRz], t.rotation);
            }
            csv.End();
        }
    }
    WriteSeismicDisplacementRows(analysis, csv);
    csv.Row({});
    csv.Row({"REAZIONI"});
    csv.Row({"caso", "nodo", "Rx", "Ry", "Mz"});
    for (const StateTable& t : tables) {
        const LoadState& s = analysis.states[t.state];
        for (std::size_t n = 0; n < f.nodes.size(); ++n) {
            const FrameNode& node = f.nodes[n];
            // Nodes without a support get no row, so rows here cannot be matched to nodes by
            // counting; the id identifies them.
            if (node.Supported()) {
                const auto& r = s.reactions[n];
                csv.Text(s.name)
                    .Id(node.id)
                    .Number(r[kUx], t.force)
                    .Number(r[kUy], t.force)
                    .Number(r[kRz], t.moment)
                    .End();
            }
        }
    }
    WriteSeismicReactionRows(analysis, csv);
    csv.Row({});
    csv.Row({"SOLLECITAZIONI"});
    csv.Row({"caso", "asta", "N_i", "T_i", "M_i", "N_j", "T_j", "M_j"});
    for (const StateTable& t : tables) {
        const LoadState& s = analysis.states[t.state];
        for (std::size_t m = 0; m < f.members.size(); ++m) {
            const MemberRow& row = t.members[m];
            // The order of the calls is the order of the columns and must follow the heading; N
            // and T are cleaned against the force floor, M against the moment floor.
            csv.Text(s.name)
                .Id(f.members[m].id)
                .Number(row.atI.N, t.force)
                .Number(row.atI.T, t.force)
                .Number(row.atI.M, t.moment)
                .Number(row.atJ.N, t.force)
                .Number(row.atJ.T, t.force)
                .Number(row.atJ.M, t.moment)
                .End();
        }
    }
    WriteSeismicMemberRows(analysis, csv);
    csv.Row({});
    csv.Row({"ESTREMI"});
    csv.Row({"caso", "asta", "N_max", "x_N_max", "N_min", "x_N_min", "T_max", "x_T_max", "T_min",
             "x_T_min", "M_max", "x_M_max", "M_min", "x_M_min"});
    for (const StateTable& t : tables) {
        const LoadState& s = analysis.states[t.state];
        for (std::size_t m = 0; m < f.members.size(); ++m) {
            // The row stays open across the loop: 2 cells here and 4 for each of 3 kinds make the
            // 14 columns of the heading.
            csv.Text(s.name).Id(f.members[m].id);
            // The index order of the ranges has to be that of the heading, N, T, M, since the
            // cells carry no label of their own.
            for (int kind = 0; kind < 3; ++kind) {
                const ActionRange& r = t.members[m].ranges[kind];
                const NoiseFloor& floor = kind == kBending ? t.moment : t.force;
                csv.Number(r.max.value, floor)
                    .Distance(r.max.x)
                    .Number(r.min.value, floor)
                    .Distance(r.min.x);
            }
            csv.End();
        }
    }
    WriteModeSections(analysis, csv);
    WriteEnvelopeCsv(analysis, csv);
}

void WriteWorkRecord(const Analysis& analysis, std::ostream& out) {
    const SolveRecord& r = analysis.record;
    const long long n = r.unknowns;
    // The fill ratio leaves the n diagonal terms out of the divisor: 50 stored terms, 20 unknowns
    // and 90 factor terms give 90 / 30 = 3. When nothing lies off the diagonal it prints 0 rather
    // than dividing by zero.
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
        << "fattorizzazione:                    LDLT sparsa a supernodi (prodotti densi di "
           "Eigen)\n\n"
        << "tempi (s):\n";
    for (const Timing& t : r.timings) {
        out << "  " << t.step << ": " << Short(t.seconds) << "\n";
    }
    out << "\nresiduo relativo di ogni soluzione |Ku-f|/|f|:\n";
    // Takes every state of the analysis, cases and combinations alike, in stored order and without
    // going through the tables.
    for (const LoadState& s : analysis.states) {
        out << "  " << (s.combination ? "combinazione \"" : "caso \"") << s.name
            << "\": " << Scientific(s.residual) << "\n";
    }
}

} // namespace orv::solver
