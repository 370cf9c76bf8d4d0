#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "model/block_writer.h"
#include "solver/analysis/conditioning.h"
#include "solver/reports/reports.h"
#include "solver/reports/seismic_report.h"

namespace orv::solver {

namespace {

constexpr int kColumn = 14;

const char* const kConventions[] = {
    "CONVENZIONI",
    "  Assi globali: X verso destra, Y verso l'alto; rotazioni e momenti positivi se antiorari.",
    "  Spostamenti ux, uy e rotazione rz dei nodi nel riferimento globale.",
    "  Reazioni Rx, Ry, Mz: forze e momento che i vincoli (anche elastici) esercitano sulla",
    "  struttura, nel riferimento globale.",
    "  Sollecitazioni nel riferimento locale dell'asta: x dal nodo i al nodo j, y ruotato di",
    "  90 gradi in senso antiorario rispetto a x.",
    "    N > 0 di trazione;",
    "    T > 0 se fa ruotare il concio in senso orario (dM/dx = T);",
    "    M > 0 se tende le fibre dal lato delle y locali negative (in basso per un'asta",
    "    disegnata da sinistra a destra).",
    "  N_i, T_i, M_i e N_j, T_j, M_j: appena dentro l'asta, all'estremo i e all'estremo j.",
    "  Estremi lungo l'asta: massimo e minimo di N, T, M con la distanza x dal nodo i.",
    "  n.d.: rotazione non definita (nodo in cui tutte le aste sono incernierate).",
    "  Unita' di misura: quelle del modello.",
};

// Right-aligned in a column; a text as wide as the column or wider gets one space before it.
// The text was written at `cell` + kColumn, up to `end`, leaving room for the spaces before it.
void AppendCell(std::string& out, char* cell, const char* end) {
    std::memset(cell, ' ', kColumn);
    const char* const text = cell + kColumn;
    const auto width = static_cast<std::size_t>(end - text);
    const char* const start = text - (width >= kColumn ? 1 : kColumn - width);
    out.append(start, static_cast<std::size_t>(end - start));
}

void Cell(std::string& out, std::string_view text) {
    const std::size_t width = text.size();
    out.append(width >= kColumn ? 1 : kColumn - width, ' ');
    out.append(text);
}

void Number(std::string& out, double value) {
    char cell[kColumn + kNumberRoom];
    AppendCell(out, cell, PutScientific(cell + kColumn, value));
}

void Number(std::string& out, double value, const NoiseFloor& floor) {
    Number(out, floor.Clean(value));
}

void Distance(std::string& out, double value) {
    char cell[kColumn + kNumberRoom];
    AppendCell(out, cell, PutShort(cell + kColumn, value));
}

void Heading(model::BlockWriter& out, std::initializer_list<const char*> names) {
    out << "  " << std::string_view("        ");
    for (const char* name : names) {
        Cell(out.text(), name);
    }
    out << '\n';
}

// Two spaces, then the number right-aligned in eight.
void Id(std::string& out, int id) {
    if (id >= 0 && id < 100000000) {
        char cell[10];
        std::memset(cell, ' ', sizeof cell);
        char* digit = cell + sizeof cell;
        do {
            *--digit = static_cast<char>('0' + id % 10);
            id /= 10;
        } while (id > 0);
        out.append(cell, sizeof cell);
        return;
    }
    char digits[12];
    const char* const end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    const auto width = static_cast<std::size_t>(end - digits);
    out.append(2 + (width < 8 ? 8 - width : 0), ' ');
    out.append(digits, width);
}

void WriteDisplacements(const Frame& f, const LoadState& s, const StateTable& t,
                        model::BlockWriter& out) {
    std::string& line = out.text();
    out << "\nSPOSTAMENTI NODALI\n";
    Heading(out, {"ux", "uy", "rz"});
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        const auto& u = s.displacements[n];
        Id(line, f.nodes[n].id);
        Number(line, u[kUx], t.translation);
        Number(line, u[kUy], t.translation);
        if (f.nodes[n].equation[kRz] == kUndefined) {
            Cell(line, "n.d.");
        } else {
            Number(line, u[kRz], t.rotation);
        }
        line += '\n';
        out.Done();
    }
}

void WriteReactions(const Frame& f, const LoadState& s, const StateTable& t,
                    model::BlockWriter& out) {
    std::string& line = out.text();
    out << "\nREAZIONI VINCOLARI\n";
    Heading(out, {"Rx", "Ry", "Mz"});
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        const FrameNode& node = f.nodes[n];
        if (node.Supported()) {
            const auto& r = s.reactions[n];
            Id(line, node.id);
            Number(line, r[kUx], t.force);
            Number(line, r[kUy], t.force);
            Number(line, r[kRz], t.moment);
            line += '\n';
            out.Done();
        }
    }
}

void WriteEndActions(const Frame& f, const StateTable& t, model::BlockWriter& out) {
    std::string& line = out.text();
    out << "\nSOLLECITAZIONI DI ESTREMITA' DELLE ASTE\n";
    Heading(out, {"N_i", "T_i", "M_i", "N_j", "T_j", "M_j"});
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        const MemberRow& row = t.members[m];
        Id(line, f.members[m].id);
        Number(line, row.atI.N, t.force);
        Number(line, row.atI.T, t.force);
        Number(line, row.atI.M, t.moment);
        Number(line, row.atJ.N, t.force);
        Number(line, row.atJ.T, t.force);
        Number(line, row.atJ.M, t.moment);
        line += '\n';
        out.Done();
    }
}

void WriteExtremes(const Frame& f, const StateTable& t, model::BlockWriter& out) {
    std::string& line = out.text();
    out << "\nESTREMI LUNGO LE ASTE (valore e distanza x dal nodo i)\n";
    Heading(out,
            {"N max", "x", "N min", "x", "T max", "x", "T min", "x", "M max", "x", "M min", "x"});
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        const MemberRow& row = t.members[m];
        Id(line, f.members[m].id);
        for (int kind = 0; kind < 3; ++kind) {
            const NoiseFloor& floor = kind == kBending ? t.moment : t.force;
            Number(line, row.ranges[kind].max.value, floor);
            Distance(line, row.ranges[kind].max.x);
            Number(line, row.ranges[kind].min.value, floor);
            Distance(line, row.ranges[kind].min.x);
        }
        line += '\n';
        out.Done();
    }
}

void WriteEquilibrium(const LoadState& s, model::BlockWriter& out) {
    std::string& line = out.text();
    const EquilibriumCheck& e = s.equilibrium;
    out << "\nVERIFICA DI EQUILIBRIO (momenti rispetto all'origine degli assi)\n";
    Heading(out, {"Fx", "Fy", "Mz"});
    auto resultant = [&](const char* label, double fx, double fy, double mz) {
        out << label;
        Number(line, fx);
        Number(line, fy);
        Number(line, mz);
        out << '\n';
    };
    resultant("  carichi  ", e.loads.fx, e.loads.fy, e.loads.mz);
    resultant("  reazioni ", e.reactions.fx, e.reactions.fy, e.reactions.mz);
    resultant("  somma    ", e.loads.fx + e.reactions.fx, e.loads.fy + e.reactions.fy,
              e.loads.mz + e.reactions.mz);
    out << "  errore relativo di equilibrio:      " << Scientific(e.relativeError) << "\n"
        << "  residuo della soluzione |Ku-f|/|f|: " << Scientific(s.residual) << "\n";
    out.Done();
}

void WriteState(const Analysis& a, const StateTable& t, model::BlockWriter& out) {
    const LoadState& s = a.states[t.state];
    const std::string rule(78, '=');
    out << "\n"
        << rule << "\n"
        << (s.combination ? "COMBINAZIONE \"" : "CASO DI CARICO \"") << s.name << "\"\n"
        << rule << "\n";
    WriteDisplacements(a.frame, s, t, out);
    WriteReactions(a.frame, s, t, out);
    WriteEndActions(a.frame, t, out);
    WriteExtremes(a.frame, t, out);
    WriteEquilibrium(s, out);
}

} // namespace

void WriteTextReport(const Analysis& analysis, const std::vector<StateTable>& tables,
                     std::ostream& stream) {
    const Frame& f = analysis.frame;
    model::BlockWriter out(stream);
    out << "ORVANDIS - RISULTATI DELL'ANALISI ELASTICA LINEARE DEL TELAIO PIANO\n"
        << "Aste di Timoshenko (deformabili per sforzo normale, taglio e flessione).\n\n"
        << "Nodi: " << std::to_string(f.nodes.size())
        << "   aste: " << std::to_string(f.members.size())
        << "   incognite: " << std::to_string(f.unknowns)
        << "   casi di carico: " << std::to_string(f.cases.size())
        << "   combinazioni: " << std::to_string(f.combinations.size()) << "\n\n";
    const std::string warning = ConditionWarning(analysis.record.conditionEstimate);
    if (!warning.empty()) {
        out << warning << "\n\n";
    }
    for (const char* line : kConventions) {
        out << line << "\n";
    }
    for (const Combination& c : f.combinations) {
        out << "  Combinazione \"" << c.name << "\" =";
        const char* plus = " ";
        for (const CombinationTerm& t : c.terms) {
            out << plus << Short(t.coefficient) << " x \"" << f.cases[t.loadCase].name << "\"";
            plus = " + ";
        }
        out << "\n";
    }
    for (const StateTable& t : tables) {
        WriteState(analysis, t, out);
    }
    WriteSeismicText(analysis, out);
}

} // namespace orv::solver
