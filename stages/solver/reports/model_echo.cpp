/*
 * Writes the data of a run back as text tables, so that the report shows what the solver worked
 * from. The entry function at the end hands one BlockWriter in turn to helpers for the structure,
 * each load case, the seismic data and the design factors, and writes the combinations and
 * stability requests itself. What the user typed comes from the model; member lengths,
 * combinations and generated families come from the frame, so both must describe the same
 * structure. Rows reach the output either through the writer's own text or through a TextRow, and
 * the order of the calls is the order of the report.
 */
#include "solver/reports/model_echo.h"

#include <algorithm>
#include <string>
#include <utility>

#include "model/design_actions.h"
#include "model/load_words.h"
#include "model/seismic_words.h"
#include "solver/analysis/combinations_ntc.h"
#include "solver/reports/text_columns.h"

namespace orv::solver {

namespace {

using model::Model;

// A table of the echo: its title with the units, then the names of its columns.
void Table(model::BlockWriter& out, const std::string& title, const std::string& unitNote,
           std::initializer_list<const char*> columns) {
    // An empty note adds no blank after the title, as for VINCOLI, which has no units.
    out << "\n" << title << (unitNote.empty() ? "" : " " + unitNote) << "\n";
    Heading(out, columns);
}

// Shared by the two ways of building a row: Flag appends the text to a string, while the ASTE
// table hands it to a TextRow.
const char* FlagText(bool set) {
    return set ? "1" : "0";
}

void Flag(std::string& line, bool set) {
    Cell(line, FlagText(set));
}

// The titles of nodes, materials, sections and members are written even over an empty list;
// restraints and springs get theirs only when there are some.
void WriteStructure(const Model& m, const Frame& f, const UnitNames& u, model::BlockWriter& out) {
    // This is the text that out itself fills, so cells appended to line and pieces streamed into
    // out come out in the order of the calls.
    std::string& line = out.text();
    Table(out, "NODI", UnitNote(u, {{"x, y", Quantity::kLength}}), {"x", "y"});
    // Each large table's rows kept and appended several at once, by a TextRow of its own.
    {
        // The inner block ends the TextRow before the next title goes to out, so that rows it
        // still keeps cannot land below that title.
        TextRow row(out);
        for (const model::Node& n : m.nodes) {
            row.Id(n.id).Distance(n.x).Distance(n.y).EndKeeping();
        }
    }
    // alfa and h only where the model gives them, for its temperatures.
    const bool alfa = std::any_of(m.materials.begin(), m.materials.end(),
                                  [](const model::Material& mat) { return mat.alfa != 0.0; });
    // One section with a depth is enough to add the column for all: with h = 0 and h = 0.3 both
    // rows get an h cell, the first showing its zero. The same flag picks the heading and the
    // cells below, which keeps them in step.
    const bool depth = std::any_of(m.sections.begin(), m.sections.end(),
                                   [](const model::Section& s) { return s.h != 0.0; });
    if (alfa) {
        Table(out, "MATERIALI",
              UnitNote(u, {{"E, G", Quantity::kForcePerArea},
                           {"gamma", Quantity::kForcePerVolume},
                           {"alfa", Quantity::kPerDegree}}),
              {"E", "G", "gamma", "alfa"});
    } else {
        Table(
            out, "MATERIALI",
            UnitNote(u, {{"E, G", Quantity::kForcePerArea}, {"gamma", Quantity::kForcePerVolume}}),
            {"E", "G", "gamma"});
    }
    // The cells must follow the order of the names given to Table, since nothing ties a value to
    // its column but its position. A new column needs a change in both headings or under the flag,
    // and here.
    for (const model::Material& mat : m.materials) {
        Id(line, mat.id);
        Distance(line, mat.E);
        Distance(line, mat.G);
        Distance(line, mat.gamma);
        if (alfa) {
            Distance(line, mat.alfa);
        }
        line += '\n';
    }
    if (depth) {
        Table(out, "SEZIONI",
              UnitNote(u, {{"A, As", Quantity::kArea},
                           {"I", Quantity::kSecondMoment},
                           {"h", Quantity::kLength}}),
              {"A", "I", "As", "h"});
    } else {
        Table(out, "SEZIONI",
              UnitNote(u, {{"A, As", Quantity::kArea}, {"I", Quantity::kSecondMoment}}),
              {"A", "I", "As"});
    }
    for (const model::Section& s : m.sections) {
        Id(line, s.id);
        Distance(line, s.A);
        Distance(line, s.I);
        Distance(line, s.As);
        if (depth) {
            Distance(line, s.h);
        }
        line += '\n';
    }
    Table(out, "ASTE (cerniera: 1 se l'estremo non trasmette momento)",
          UnitNote(u, {{"lunghezza", Quantity::kLength}}),
          {"nodo i", "nodo j", "materiale", "sezione", "cerniera i", "cerniera j", "lunghezza"});
    {
        TextRow row(out);
        // The length is taken from the frame's member at the same index k, so the frame must hold
        // its members in the model's order; otherwise a row would show the length of another
        // member.
        for (std::size_t k = 0; k < m.members.size(); ++k) {
            const model::Member& a = m.members[k];
            row.Id(a.id);
            for (const int id : {a.nodeI, a.nodeJ, a.material, a.section}) {
                row.Cell(std::to_string(id));
            }
            row.Cell(FlagText(a.hingeI)).Cell(FlagText(a.hingeJ));
            row.Distance(f.members[k].properties.length).EndKeeping();
        }
    }
    if (!m.restraints.empty()) {
        Table(out, "VINCOLI (1: componente bloccata)", "", {"ux", "uy", "rz"});
        for (const model::Restraint& r : m.restraints) {
            Id(line, r.node);
            Flag(line, r.ux);
            Flag(line, r.uy);
            Flag(line, r.rz);
            line += '\n';
        }
    }
    if (!m.springs.empty()) {
        Table(out, "MOLLE",
              UnitNote(u, {{"kx, ky", Quantity::kForcePerLength}, {"kr", Quantity::kMoment}}),
              {"kx", "ky", "kr"});
        for (const model::Spring& s : m.springs) {
            Id(line, s.node);
            Distance(line, s.kx);
            Distance(line, s.ky);
            Distance(line, s.kr);
            line += '\n';
        }
    }
}

// Goes through every load list of the model and keeps the entries whose case has this name, in the
// order of the model. Each kind of load has its own table, left out when the case has none of that
// kind, but the case's title is written even when it has no loads at all.
void WriteCase(const Model& m, const std::string& name, const UnitNames& u,
               model::BlockWriter& out) {
    std::string& line = out.text();
    // Rows of this TextRow close with End and not EndKeeping, because titles and other tables go
    // straight to out while it is alive: a row held back would come out after text meant to follow
    // it.
    TextRow row(out);
    out << "\nCARICHI DEL CASO \"" << name << "\"\n";
    bool nodal = false;
    for (const model::NodalLoad& l : m.nodalLoads) {
        if (l.loadCase == name) {
            // std::exchange returns the old value and sets the flag, so the title is written just
            // before the first matching load and not again. With loads for cases A, B, A, the echo
            // of A writes one title and two rows.
            if (!std::exchange(nodal, true)) {
                Table(out, "  forze sui nodi",
                      UnitNote(u, {{"Fx, Fy", Quantity::kForce}, {"Mz", Quantity::kMoment}}),
                      {"Fx", "Fy", "Mz"});
            }
            row.Id(l.node).Distance(l.Fx).Distance(l.Fy).Distance(l.Mz).End();
        }
    }
    bool onMembers = false;
    // Looked up ahead of the loop because the title, with its units, is written at the first load
    // of the case, when a couple may still be further down the list.
    const bool couples =
        std::any_of(m.memberLoads.begin(), m.memberLoads.end(), [&](const model::MemberLoad& l) {
            return l.loadCase == name && l.kind == model::MemberLoadKind::kCouple;
        });
    for (const model::MemberLoad& l : m.memberLoads) {
        if (l.loadCase == name) {
            if (!std::exchange(onMembers, true)) {
                const UnitGroup distributed{"q_i, q_j distribuiti", Quantity::kForcePerLength};
                const UnitGroup point{"q_i concentrato", Quantity::kForce};
                const UnitGroup along{"a", Quantity::kLength};
                Table(out, "  carichi sulle aste",
                      couples
                          ? UnitNote(u,
                                     {distributed, point, {"q_i coppia", Quantity::kMoment}, along})
                          : UnitNote(u, {distributed, point, along}),
                      {"tipo", "direzione", "q_i", "q_j", "a"});
            }
            row.Id(l.member).Cell(model::LoadWord(l.kind));
            // A couple turns the same way whatever the direction, and has no second value.
            if (l.kind == model::MemberLoadKind::kCouple) {
                // The dashes fill the places of direzione and q_j, so that the distance a still
                // falls in the fifth column.
                row.Cell("-").Distance(l.qi).Cell("-");
            } else {
                row.Cell(model::LoadWord(l.direction)).Distance(l.qi).Distance(l.qj);
            }
            row.Distance(l.a).End();
        }
    }
    bool warmed = false;
    for (const model::ThermalLoad& t : m.thermalLoads) {
        if (t.loadCase == name) {
            if (!std::exchange(warmed, true)) {
                Table(out, "  variazioni di temperatura delle aste",
                      UnitNote(u, {{"dT, dT_facce", Quantity::kTemperature}}), {"dT", "dT_facce"});
            }
            Id(line, t.member);
            Distance(line, t.dTu);
            Distance(line, t.dTm);
            line += '\n';
        }
    }
    bool settled = false;
    for (const model::Settlement& s : m.settlements) {
        if (s.loadCase == name) {
            if (!std::exchange(settled, true)) {
                Table(out, "  cedimenti vincolari",
                      UnitNote(u, {{"ux, uy", Quantity::kLength}, {"rz", Quantity::kRotation}}),
                      {"ux", "uy", "rz"});
            }
            Id(line, s.node);
            Distance(line, s.ux);
            Distance(line, s.uy);
            Distance(line, s.rz);
            line += '\n';
        }
    }
    // Each matching entry gets a line of its own; factors given twice for one case are not added
    // up.
    for (const model::SelfWeight& w : m.selfWeights) {
        if (w.loadCase == name) {
            out << "  peso proprio delle aste per il fattore " << Plain(w.factor) << "\n";
        }
    }
    out.Done();
}

// MASSE, MASSE_NODALI and SPETTRO, each only where given.
void WriteSeismicData(const Model& m, const UnitNames& u, model::BlockWriter& out) {
    if (!m.massCases.empty()) {
        out << "\nMASSE (carichi verticali dei casi come pesi)\n";
    }
    for (const model::MassCase& c : m.massCases) {
        out << "  caso \"" << c.loadCase << "\" per il fattore " << Plain(c.factor) << "\n";
    }
    std::string& line = out.text();
    if (!m.nodalMasses.empty()) {
        Table(out, "MASSE NODALI",
              UnitNote(u, {{"m", Quantity::kMass}, {"J", Quantity::kMassMoment}}), {"m", "J"});
    }
    // Needs no test of its own: with no nodal masses the loop does not run, and the title above
    // was skipped too.
    for (const model::NodalMass& n : m.nodalMasses) {
        Id(line, n.node);
        Distance(line, n.m);
        Distance(line, n.J);
        line += '\n';
        out.Done();
    }
    if (!m.spectra.empty()) {
        out << "\nSPETTRI DI PROGETTO " << UnitNote(u, {{"g", Quantity::kAcceleration}}) << "\n";
    }
    for (const model::ResponseSpectrum& r : m.spectra) {
        // A count of modes equal to 0 is not written: the line then ends after g, while 12 adds ",
        // modi = 12".
        out << "  \"" << r.name << "\": direzione " << model::LoadWord(r.direction)
            << ", ag = " << Plain(r.ag) << " g, F0 = " << Plain(r.F0)
            << ", TC* = " << Plain(r.TcStar) << " s, suolo " << model::LoadWord(r.soil)
            << ", topografia " << model::LoadWord(r.topography) << ", q = " << Plain(r.q)
            << ", smorzamento = " << Plain(r.damping) << " %, g = " << Plain(r.g)
            << (r.modes == 0 ? std::string() : ", modi = " + std::to_string(r.modes)) << "\n";
    }
}

// Only for a model that asks for the code's combinations: the kind of each case with the factors
// the combinations use, and the families generated.
void WriteCaseActions(const Model& m, const Frame& f, model::BlockWriter& out) {
    // The test is on the families the frame holds, not on those named in the model, because
    // families can be generated when the model names none; the note at the end of this function
    // covers that case.
    if (f.designFamilies.empty()) {
        return;
    }
    std::string& line = out.text();
    out << "\nCASI (tipo di azione e coefficienti delle combinazioni della norma)\n          ";
    for (const char* name :
         {"tipo", "categoria", "psi0", "psi1", "psi2", "gamma_sfav", "gamma_fav"}) {
        Cell(line, name);
    }
    out << "   caso\n";
    for (const model::CaseAction& a : m.caseActions) {
        const std::string_view category = model::LoadWord(a.category);
        // The same ten blanks open the heading, and the two must stay equal for the columns to
        // line up. The case name goes last, where its length cannot shift any column.
        out << "          ";
        Cell(line, model::LoadWord(a.type));
        // A case without a category shows a dash, which keeps seven cells in the row and the psi
        // values under their names.
        Cell(line, category.empty() ? "-" : category);
        for (const double factor :
             {a.psi0, a.psi1, a.psi2, a.gammaUnfavourable, a.gammaFavourable}) {
            Cell(line, Plain(factor));
        }
        out << "   \"" << a.loadCase << "\"\n";
        out.Done();
    }
    out << "\nFAMIGLIE DI COMBINAZIONI DELLE NTC:";
    // The first family follows a plain blank and the later ones a comma, so two families read as
    // "NTC: A, B".
    const char* comma = " ";
    for (const DesignFamily& family : f.designFamilies) {
        out << comma << FamilyLabel(f, family);
        comma = ", ";
    }
    // Since families exist at this point, an empty list in the model means that they were chosen
    // by default. The note then depends on the spectra: without any, the seismic family is the one
    // left out; with some, it is made for each spectrum.
    out << (!m.families.empty() ? "\n"
            : m.spectra.empty()
                ? "\n  (sezione COMBINAZIONI_NTC assente: tutte tranne la sismica)\n"
                : "\n  (sezione COMBINAZIONI_NTC assente: tutte, la sismica per ogni spettro)\n");
}

} // namespace

// The frame must be the one built from context.model, as lengths are matched to members by index.
// Neither is changed here.
void WriteModelEcho(const ReportContext& context, const Frame& frame, model::BlockWriter& out) {
    const Model& m = context.model;
    const UnitNames units = UnitsOf(m);
    out << "\nDATI DEL MODELLO (come letti da " << m.sourceFile << ")\n";
    WriteStructure(m, frame, units, out);
    // Loads are reached only through the names in this list, and every pass reads all the load
    // lists again, so the work grows with cases times loads.
    for (const std::string& name : m.loadCases) {
        WriteCase(m, name, units, out);
    }
    if (!frame.combinations.empty()) {
        out << "\nCOMBINAZIONI\n";
    }
    for (const Combination& c : frame.combinations) {
        out << "  \"" << c.name << "\" =";
        const char* plus = " ";
        // A term holds the index of its case in frame.cases, not a name. Coefficients 1.3 on G and
        // 1.5 on Q give 1.3 x "G" + 1.5 x "Q", the sign being written only from the second term
        // on.
        for (const CombinationTerm& t : c.terms) {
            out << plus << Plain(t.coefficient) << " x \"" << frame.cases[t.loadCase].name << "\"";
            plus = " + ";
        }
        out << "\n";
    }
    WriteSeismicData(m, units, out);
    WriteCaseActions(m, frame, out);
    if (!m.stability.empty()) {
        out << "\nSTABILITA (moltiplicatore critico richiesto; secondo ordine: anche l'analisi "
               "P-Delta)\n";
    }
    // The requested name may be a case, a combination or a whole family; it is written as given,
    // without listing the combinations of a family.
    for (const model::StabilityRequest& r : m.stability) {
        out << "  \"" << r.combination << "\"" << (r.secondOrder ? "   secondo ordine" : "")
            << "\n";
    }
}

} // namespace orv::solver
