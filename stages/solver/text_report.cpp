/*
 * Writes the results of a plane frame analysis as a plain text report in fixed-width columns. A
 * single pass prints the model's sizes, the sign conventions and the make-up of the combinations,
 * then one section per state table, in the order the tables are given. A table carries an index
 * into the analysis states, the member rows and the noise floors; displacements, reactions and
 * equilibrium figures come from the state itself. Nothing is computed here beyond the load and
 * reaction sums, and text goes straight to the caller's stream.
 */
#include <string>

#include "solver/reports.h"

namespace orv::solver {

namespace {

// Width of a value column, including the blanks that separate it from its neighbour.
constexpr int kColumn = 14;

// Printed once, ahead of the results. The wording is fixed text, so a change of sign or axis
// convention in the analysis must be repeated here by hand, as must the "n.d." mark that
// WriteState prints.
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

// Right-aligns text: "ux" gets 12 blanks. Text of 14 characters or more is never cut; it gets one
// blank and pushes the rest of its row to the right, and the test also keeps the unsigned
// subtraction from wrapping.
std::string Cell(const std::string& text) {
    return text.size() >= kColumn ? " " + text : std::string(kColumn - text.size(), ' ') + text;
}

// The floor must be that of the quantity printed, since it is applied to the value before
// formatting.
std::string Number(double value, const NoiseFloor& floor) {
    return Cell(Scientific(floor.Clean(value)));
}

// The 10 leading blanks match the width of Id, so names stand over the values of the rows below.
std::string Heading(const std::vector<const char*>& names) {
    std::string line = "  " + std::string(8, ' ');
    for (const char* name : names) {
        line += Cell(name);
    }
    return line;
}

// Id 12 becomes two blanks, six more and "12". Beyond 8 characters the padding is zero, because
// the unsigned difference would otherwise wrap to a huge length.
std::string Id(int id) {
    const std::string text = std::to_string(id);
    return "  " + std::string(text.size() < 8 ? 8 - text.size() : 0, ' ') + text;
}

// Node results are matched to the frame's nodes by index, and the table's rows to its members
// likewise, so both must keep the frame's order.
void WriteState(const Analysis& a, const StateTable& t, std::ostream& out) {
    const Frame& f = a.frame;
    const LoadState& s = a.states[t.state];
    out << "\n"
        << std::string(78, '=') << "\n"
        << (s.combination ? "COMBINAZIONE \"" : "CASO DI CARICO \"") << s.name << "\"\n"
        << std::string(78, '=') << "\n";

    out << "\nSPOSTAMENTI NODALI\n" << Heading({"ux", "uy", "rz"}) << "\n";
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        const auto& u = s.displacements[n];
        // A node without a rotation equation shows "n.d." rather than a number that could be read
        // as a real rotation.
        out << Id(f.nodes[n].id) << Number(u[kUx], t.translation) << Number(u[kUy], t.translation)
            << (f.nodes[n].equation[kRz] == kUndefined ? Cell("n.d.") : Number(u[kRz], t.rotation))
            << "\n";
    }

    out << "\nREAZIONI VINCOLARI\n" << Heading({"Rx", "Ry", "Mz"}) << "\n";
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        const FrameNode& node = f.nodes[n];
        // One restrained direction or one nonzero spring is enough to list the node, and then all
        // three components are printed; other nodes are left out.
        bool supported = false;
        for (int k = 0; k < 3; ++k) {
            supported = supported || node.restrained[k] || node.spring[k] != 0.0;
        }
        if (supported) {
            const auto& r = s.reactions[n];
            out << Id(node.id) << Number(r[kUx], t.force) << Number(r[kUy], t.force)
                << Number(r[kRz], t.moment) << "\n";
        }
    }

    out << "\nSOLLECITAZIONI DI ESTREMITA' DELLE ASTE\n"
        << Heading({"N_i", "T_i", "M_i", "N_j", "T_j", "M_j"}) << "\n";
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        const MemberRow& row = t.members[m];
        out << Id(f.members[m].id) << Number(row.atI.N, t.force) << Number(row.atI.T, t.force)
            << Number(row.atI.M, t.moment) << Number(row.atJ.N, t.force)
            << Number(row.atJ.T, t.force) << Number(row.atJ.M, t.moment) << "\n";
    }

    out << "\nESTREMI LUNGO LE ASTE (valore e distanza x dal nodo i)\n"
        << Heading(
               {"N max", "x", "N min", "x", "T max", "x", "T min", "x", "M max", "x", "M min", "x"})
        << "\n";
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        const MemberRow& row = t.members[m];
        out << Id(f.members[m].id);
        // The index follows the heading's order N, T, M; only bending takes the moment floor.
        // Distances bypass the floors. With 12 values a row is 178 characters wide.
        for (int kind = 0; kind < 3; ++kind) {
            const NoiseFloor& floor = kind == kBending ? t.moment : t.force;
            out << Number(row.ranges[kind].max.value, floor) << Cell(Short(row.ranges[kind].max.x))
                << Number(row.ranges[kind].min.value, floor) << Cell(Short(row.ranges[kind].min.x));
        }
        out << "\n";
    }

    // These figures are printed without a noise floor, so that a small imbalance stays visible in
    // the sums.
    const EquilibriumCheck& e = s.equilibrium;
    out << "\nVERIFICA DI EQUILIBRIO (momenti rispetto all'origine degli assi)\n"
        << Heading({"Fx", "Fy", "Mz"}) << "\n"
        << "  carichi  " << Cell(Scientific(e.loads.fx)) << Cell(Scientific(e.loads.fy))
        << Cell(Scientific(e.loads.mz)) << "\n"
        << "  reazioni " << Cell(Scientific(e.reactions.fx)) << Cell(Scientific(e.reactions.fy))
        << Cell(Scientific(e.reactions.mz)) << "\n"
        << "  somma    " << Cell(Scientific(e.loads.fx + e.reactions.fx))
        << Cell(Scientific(e.loads.fy + e.reactions.fy))
        << Cell(Scientific(e.loads.mz + e.reactions.mz)) << "\n"
        << "  errore relativo di equilibrio:      " << Scientific(e.relativeError) << "\n"
        << "  residuo della soluzione |Ku-f|/|f|: " << Scientific(s.residual) << "\n";
}

} // namespace

void WriteTextReport(const Analysis& analysis, const std::vector<StateTable>& tables,
                     std::ostream& out) {
    const Frame& f = analysis.frame;
    out << "ORVANDIS - RISULTATI DELL'ANALISI ELASTICA LINEARE DEL TELAIO PIANO\n"
        << "Aste di Timoshenko (deformabili per sforzo normale, taglio e flessione).\n\n"
        << "Nodi: " << f.nodes.size() << "   aste: " << f.members.size()
        << "   incognite: " << f.unknowns << "   casi di carico: " << f.cases.size()
        << "   combinazioni: " << f.combinations.size() << "\n\n";
    for (const char* line : kConventions) {
        out << line << "\n";
    }
    for (const Combination& c : f.combinations) {
        out << "  Combinazione \"" << c.name << "\" =";
        // Blank before the first term, " + " before later ones, so a negative coefficient appears
        // after a plus sign. A combination without terms ends at the equals sign.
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
}

} // namespace orv::solver
