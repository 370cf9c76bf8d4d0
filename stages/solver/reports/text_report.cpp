/*
 * Writes the plain-text report of an analysis, in Italian, from top to bottom in the order of the
 * calls in WriteTextReport: heading, warnings, conventions, echo of the model, the tables of the
 * states, then the seismic and envelope parts. They all append to one BlockWriter, so moving a
 * call moves its section. For a state that is not a generated combination, WriteState fixes the
 * number formats once and hands them to a StateWriter, whose methods print one table each. Values
 * pass through a noise floor before they are formatted, so that rounding residue prints as zero.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "model/block_writer.h"
#include "solver/analysis/combinations_ntc.h"
#include "solver/reports/envelope_report.h"
#include "solver/reports/model_echo.h"
#include "solver/reports/reports.h"
#include "solver/reports/seismic_report.h"
#include "solver/reports/text_columns.h"

namespace orv::solver {

namespace {

// Printed word for word, so the text has to follow the code: "n.d." is the cell that Displacements
// writes, the five significant digits are kSignificant, and the signs and local axes are those a
// reader will apply to the tables further down.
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
    "  Numeri in notazione fissa, con le cifre decimali che danno al valore piu' grande di",
    "  ogni tabella e grandezza cinque cifre significative; i valori che sono solo rumore di",
    "  arrotondamento di uno zero sono stampati come 0.",
};

// The formats of one state's tables, from the largest value of each kind.
struct StateFormats {
    // The decimals of a kind come from its largest value in the state: with five digits, a largest
    // force of 1234.5 leaves one decimal, and a force of 0.02 in the same state then prints as
    // 0.0. Reactions, end actions and extremes share the force and moment formats, so a value
    // reads the same in all three tables.
    explicit StateFormats(const StateTable& t)
        : translation(t.translation.Largest(), kSignificant),
          rotation(t.rotation.Largest(), kSignificant), force(t.force.Largest(), kSignificant),
          moment(t.moment.Largest(), kSignificant) {}
    FixedFormat translation, rotation, force, moment;
};

// The tables of one state: the units, the formats of its numbers and the report.
struct StateWriter {
    // Apart from the formats these are references, so the writer must not outlive the frame,
    // state, table, units and block writer it was built from. WriteState fills the members by
    // position; a change of their order here has to be made there too.
    const Frame& f;
    const LoadState& s;
    const StateTable& t;
    const UnitNames& units;
    StateFormats formats;
    model::BlockWriter& out;

    void Title(const char* title, std::initializer_list<UnitGroup> groups) {
        out << "\n" << title << " " << UnitNote(units, groups) << "\n";
    }

    // Title and heading go out before the TextRow is made, because EndKeeping holds rows back and
    // allows nothing but rows to be written while the TextRow lasts. The other tables of rows keep
    // the same order.
    void Displacements() {
        Title("SPOSTAMENTI NODALI", {{"ux, uy", Quantity::kLength}, {"rz", Quantity::kRotation}});
        Heading(out, {"ux", "uy", "rz"});
        TextRow row(out);
        for (std::size_t n = 0; n < f.nodes.size(); ++n) {
            const auto& u = s.displacements[n];
            row.Id(f.nodes[n].id)
                .Number(u[kUx], t.translation, formats.translation)
                .Number(u[kUy], t.translation, formats.translation);
            // A node whose rotation has no equation, all its members being hinged there, has no
            // meaningful rz: the text stands in for the number, so that no reader takes it for a
            // computed zero. Being a cell of the same width, it keeps the column aligned.
            if (f.nodes[n].equation[kRz] == kUndefined) {
                row.Cell("n.d.");
            } else {
                row.Number(u[kRz], t.rotation, formats.rotation);
            }
            row.EndKeeping();
        }
    }

    // Reactions are stored by node, not by support, so the loop runs over all nodes with the index
    // n and skips the unsupported ones. Without a supported node the title and heading stand
    // alone.
    void Reactions() {
        Title("REAZIONI VINCOLARI", {{"Rx, Ry", Quantity::kForce}, {"Mz", Quantity::kMoment}});
        Heading(out, {"Rx", "Ry", "Mz"});
        TextRow row(out);
        for (std::size_t n = 0; n < f.nodes.size(); ++n) {
            const FrameNode& node = f.nodes[n];
            if (node.Supported()) {
                const auto& r = s.reactions[n];
                row.Id(node.id)
                    .Number(r[kUx], t.force, formats.force)
                    .Number(r[kUy], t.force, formats.force)
                    .Number(r[kRz], t.moment, formats.moment)
                    .EndKeeping();
            }
        }
    }

    void EndActions() {
        Title("SOLLECITAZIONI DI ESTREMITA' DELLE ASTE",
              {{"N, T", Quantity::kForce}, {"M", Quantity::kMoment}});
        Heading(out, {"N_i", "T_i", "M_i", "N_j", "T_j", "M_j"});
        TextRow line(out);
        for (std::size_t m = 0; m < f.members.size(); ++m) {
            // Rows and members go by the same index m; the id printed comes from the frame, the
            // values from the table.
            const MemberRow& row = t.members[m];
            line.Id(f.members[m].id)
                .Number(row.atI.N, t.force, formats.force)
                .Number(row.atI.T, t.force, formats.force)
                .Number(row.atI.M, t.moment, formats.moment)
                .Number(row.atJ.N, t.force, formats.force)
                .Number(row.atJ.T, t.force, formats.force)
                .Number(row.atJ.M, t.moment, formats.moment)
                .EndKeeping();
        }
    }

    void Extremes() {
        Title("ESTREMI LUNGO LE ASTE (valore e distanza x dal nodo i)",
              {{"N, T", Quantity::kForce}, {"M", Quantity::kMoment}, {"x", Quantity::kLength}});
        Heading(out, {"N max", "x", "N min", "x", "T max", "x", "T min", "x", "M max", "x", "M min",
                      "x"});
        TextRow line(out);
        for (std::size_t m = 0; m < f.members.size(); ++m) {
            const MemberRow& row = t.members[m];
            line.Id(f.members[m].id);
            // The kinds index row.ranges and must come in the order of the headings, N, T, M, with
            // maximum before minimum. Only bending takes the moment's floor and format. The
            // positions x go through Distance instead, with no shared number of decimals and no
            // noise floor.
            for (int kind = 0; kind < 3; ++kind) {
                const bool bending = kind == kBending;
                const NoiseFloor& floor = bending ? t.moment : t.force;
                const FixedFormat& format = bending ? formats.moment : formats.force;
                line.Number(row.ranges[kind].max.value, floor, format)
                    .Distance(row.ranges[kind].max.x)
                    .Number(row.ranges[kind].min.value, floor, format)
                    .Distance(row.ranges[kind].min.x);
            }
            line.EndKeeping();
        }
    }

    // Values that are rounding noise against the check's own scale print as zero.
    void Equilibrium() {
        // The same text that out << appends to, so labels written through out and numbers written
        // through line follow one another in the order of the calls.
        std::string& line = out.text();
        const EquilibriumCheck& e = s.equilibrium;
        Title("VERIFICA DI EQUILIBRIO (momenti rispetto all'origine degli assi)",
              {{"Fx, Fy", Quantity::kForce}, {"Mz", Quantity::kMoment}});
        Heading(out, {"Fx", "Fy", "Mz"});
        // The floors are set from the check's scale, not from the values printed, since the sum is
        // expected to cancel and has no useful size of its own. For moments the scale is
        // multiplied by the reach, a force times a distance: a scale of 1000 and a reach of 10
        // judge moments against 10000.
        NoiseFloor forces, moments;
        forces.See(e.scale);
        moments.See(e.scale * e.reach);
        // Reactions carry the sign with which they act on the structure, so equilibrium is a plain
        // sum: loads of -10 in y and reactions of +10 give 0.
        const Resultant sum{e.loads.fx + e.reactions.fx, e.loads.fy + e.reactions.fy,
                            e.loads.mz + e.reactions.mz};
        // The sum is left out of the largest values, so its row gets the decimals of the loads and
        // reactions it is compared with.
        double largestForce = 0.0, largestMoment = 0.0;
        for (const Resultant* r : {&e.loads, &e.reactions}) {
            largestForce = std::max({largestForce, std::abs(r->fx), std::abs(r->fy)});
            largestMoment = std::max(largestMoment, std::abs(r->mz));
        }
        const FixedFormat force(largestForce, kSignificant), moment(largestMoment, kSignificant);
        auto resultant = [&](const char* label, const Resultant& r) {
            out << label;
            Number(line, r.fx, forces, force);
            Number(line, r.fy, forces, force);
            Number(line, r.mz, moments, moment);
            out << '\n';
        };
        resultant("  carichi  ", e.loads);
        resultant("  reazioni ", e.reactions);
        resultant("  somma    ", sum);
        // In scientific notation and without a noise floor: these are the measures of the error
        // itself, and fixed decimals would hide them as zeros.
        out << "  errore relativo di equilibrio:      " << Scientific(e.relativeError) << "\n"
            << "  residuo della soluzione |Ku-f|/|f|: " << Scientific(s.residual) << "\n";
        out.Done();
    }
};

// The table names its state through t.state, an index into the analysis' states; its own place in
// the list of tables plays no part.
void WriteState(const Analysis& a, const StateTable& t, const UnitNames& units,
                model::BlockWriter& out) {
    const LoadState& s = a.states[t.state];
    const std::string rule(78, '=');
    out << "\n"
        << rule << "\n"
        << (s.combination ? "COMBINAZIONE \"" : "CASO DI CARICO \"") << s.name << "\"\n"
        << rule << "\n";
    StateWriter state{a.frame, s, t, units, StateFormats(t), out};
    state.Displacements();
    state.Reactions();
    state.EndActions();
    state.Extremes();
    state.Equilibrium();
}

void WriteHeading(const ReportContext& context, const Frame& f, model::BlockWriter& out) {
    const UnitNames units = UnitsOf(context.model);
    out << "ORVANDIS - RISULTATI DELL'ANALISI ELASTICA LINEARE DEL TELAIO PIANO\n"
        << "Aste di Timoshenko (deformabili per sforzo normale, taglio e flessione).\n\n"
        << "Programma:         " << ProgramName() << "\n"
        << "Data e ora:        " << context.when << "\n"
        << "Modello:           " << context.model.sourceFile << " ("
        << std::to_string(context.notes.sourceBytes) << " byte)\n"
        << "Unita' di misura:  "
        << (units.Given() ? "forze " + units.force + ", lunghezze " + units.length + ", momenti " +
                                units.Moment() + ", rotazioni rad"
                          : std::string("unita' del modello (sezione UNITA assente); rotazioni "
                                        "rad"))
        << "\n"
        << "Nodi: " << std::to_string(f.nodes.size())
        << "   aste: " << std::to_string(f.members.size())
        << "   incognite: " << std::to_string(f.unknowns)
        << "   casi di carico: " << std::to_string(f.cases.size())
        << "   combinazioni: " << std::to_string(f.combinations.size()) << "\n";
}

// Every warning of the run, each line of a warning indented.
void WriteWarnings(const std::vector<std::string>& warnings, model::BlockWriter& out) {
    out << "\nAVVISI: " << (warnings.empty() ? "nessuno" : std::to_string(warnings.size())) << "\n";
    for (const std::string& warning : warnings) {
        out << "  ";
        // Copied character by character to put two spaces after each line break inside a warning:
        // "a\nb" comes out as two lines, both indented.
        for (const char c : warning) {
            out << c;
            if (c == '\n') {
                out << "  ";
            }
        }
        out << "\n";
    }
}

} // namespace

void WriteTextReport(const ReportContext& context, const Analysis& analysis,
                     const std::vector<StateTable>& tables, std::ostream& stream) {
    const Frame& f = analysis.frame;
    model::BlockWriter out(stream);
    WriteHeading(context, f, out);
    WriteWarnings(RunWarnings(context, analysis), out);
    out << "\n";
    for (const char* line : kConventions) {
        out << line << "\n";
    }
    WriteModelEcho(context, f, out);
    const UnitNames units = UnitsOf(context.model);
    // The generated combinations are many on a large frame: risultati.csv and the drawings carry
    // their results, their envelopes below.
    for (const StateTable& t : tables) {
        // Load cases and combinations that were not generated get their full tables here.
        if (!GeneratedCombination(f, t.state)) {
            WriteState(analysis, t, units, out);
        }
    }
    // Both take the whole analysis rather than single tables, so the combinations passed over in
    // the loop are still within their reach.
    WriteSeismicText(analysis, units, out);
    WriteEnvelopeText(analysis, units, out);
}

} // namespace orv::solver
