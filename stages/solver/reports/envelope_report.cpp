/*
 * Reports the envelopes of each design family twice, as aligned text tables and as CSV sections.
 * For each family both writers first run through its results to find the largest value of each
 * kind (EnvelopeFloors), which decides what counts as zero; the text tables also derive their
 * number formats from it. Only then are the rows written. ChoiceWords turns the governing choice
 * of each maximum and minimum into words and is shared by the tables of one family. Displacements
 * and reactions go through the same code, told apart by a flag.
 */
#include "solver/reports/envelope_report.h"

#include <initializer_list>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>

#include "model/design_actions.h"
#include "solver/analysis/combinations_ntc.h"
#include "solver/analysis/envelopes.h"
#include "solver/reports/number_format.h"
#include "solver/reports/text_columns.h"

namespace orv::solver {

namespace {

// Indexed by the same component number as the results and the equations of a node, so the order
// must stay that of kUx, kUy, kRz.
const char* const kDisplacementNames[3] = {"ux", "uy", "rz"};
const char* const kReactionNames[3] = {"Rx", "Ry", "Mz"};
// Indexed like a member's envelopes, so the order must follow kAxial, kShear, kBending.
const char* const kActionNames[3] = {"N", "T", "M"};

std::string FamilyWord(const Analysis& a, const FamilyEnvelope& e) {
    return FamilyLabel(a.frame, a.frame.designFamilies[e.family]);
}

// The words for each choice, worked out once: a family has few distinct governing choices.
class ChoiceWords {
  public:
    // Holds references into the analysis, which must outlive it. The key of the map does not name
    // the family, so each family needs an object of its own.
    ChoiceWords(const Analysis& a, const FamilyEnvelope& e)
        : frame_(a.frame), family_(a.frame.designFamilies[e.family]) {}

    // A first request inserts an empty text and fills it; later ones find it. The reference
    // returned stays valid while more choices are added, as a map does not move its entries.
    const std::string& operator()(const Choice& c) {
        auto [at, fresh] = words_.try_emplace({c.leading, c.other, c.alternating});
        if (fresh) {
            at->second = DescribeChoice(frame_, family_, c);
        }
        return at->second;
    }

  private:
    const Frame& frame_;
    const DesignFamily& family_;
    std::map<std::tuple<int, std::uint64_t, int>, std::string> words_;
};

// What prints as zero in a family's tables: rounding noise next to the largest value of a kind.
struct EnvelopeFloors {
    // Four kinds, as each has a unit and a size of its own. N and T share a floor with Rx and Ry,
    // and M with Mz, so a tiny shear is judged next to the largest reaction as well.
    NoiseFloor translation, rotation, force, moment;

    // Both ends of each range are seen, since the value of largest size may be the minimum, as in
    // a range from -50 to 2.
    explicit EnvelopeFloors(const FamilyEnvelope& e) {
        const auto see = [](NoiseFloor& floor, const ResultEnvelope& r) {
            floor.See(r.max.value);
            floor.See(r.min.value);
        };
        // Displacements and reactions are read with one index, so both need an entry for each
        // node, supported or not.
        for (std::size_t n = 0; n < e.displacements.size(); ++n) {
            see(translation, e.displacements[n][kUx]);
            see(translation, e.displacements[n][kUy]);
            see(rotation, e.displacements[n][kRz]);
            see(force, e.reactions[n][kUx]);
            see(force, e.reactions[n][kUy]);
            see(moment, e.reactions[n][kRz]);
        }
        for (const auto& member : e.members) {
            see(force, member[kAxial]);
            see(force, member[kShear]);
            see(moment, member[kBending]);
        }
    }
    const NoiseFloor& OfNode(int component, bool reaction) const {
        return component == kRz ? (reaction ? moment : rotation) : (reaction ? force : translation);
    }
    const NoiseFloor& OfAction(int kind) const { return kind == kBending ? moment : force; }
};

// The formats of a family's tables, from the largest value of each kind.
struct EnvelopeFormats {
    // The floors must have seen the whole family by now: one format serves every row of a kind, so
    // it has to fit the largest value before the first row is written.
    explicit EnvelopeFormats(const EnvelopeFloors& floors)
        : translation(floors.translation.Largest(), kSignificant),
          rotation(floors.rotation.Largest(), kSignificant),
          force(floors.force.Largest(), kSignificant),
          moment(floors.moment.Largest(), kSignificant) {}
    const FixedFormat& OfNode(int component, bool reaction) const {
        return component == kRz ? (reaction ? moment : rotation) : (reaction ? force : translation);
    }
    const FixedFormat& OfAction(int kind) const { return kind == kBending ? moment : force; }

    FixedFormat translation, rotation, force, moment;
};

// The columns' names as the other tables have them, then the governing combinations' heading.
void EnvelopeHeading(model::BlockWriter& out, std::initializer_list<const char*> names) {
    out << "          ";
    for (const char* name : names) {
        Cell(out.text(), name);
    }
    out << "   combinazione del max | del min\n";
}

// Closes a row, line end included. The maximum's combination comes first, as in the heading.
void Governing(std::string& out, ChoiceWords& words, const ResultEnvelope& r) {
    out += "   ";
    out += words(r.max.choice);
    out += " | ";
    out += words(r.min.choice);
    out += '\n';
}

// Three rows for each node, one a component. The cells go straight into the writer's own text, so
// what is sent with << and what is appended to it come out in the order of the calls.
void WriteNodeTable(const Analysis& a, const FamilyEnvelope& e, bool reactions,
                    const EnvelopeFloors& floors, const EnvelopeFormats& formats,
                    const UnitNames& units, ChoiceWords& words, model::BlockWriter& out) {
    const Frame& f = a.frame;
    std::string& text = out.text();
    if (reactions) {
        out << "\nREAZIONI VINCOLARI "
            << UnitNote(units, {{"Rx, Ry", Quantity::kForce}, {"Mz", Quantity::kMoment}}) << "\n";
    } else {
        out << "\nSPOSTAMENTI NODALI "
            << UnitNote(units, {{"ux, uy", Quantity::kLength}, {"rz", Quantity::kRotation}})
            << "\n";
    }
    EnvelopeHeading(out, {"comp.", "max", "min"});
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        if (reactions && !f.nodes[n].Supported()) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            Id(text, f.nodes[n].id);
            Cell(text, reactions ? kReactionNames[k] : kDisplacementNames[k]);
            const ResultEnvelope& r = (reactions ? e.reactions : e.displacements)[n][k];
            // An undefined component shows n.d. for both ends and no combinations; its reaction,
            // in the other table, is printed as usual.
            if (!reactions && f.nodes[n].equation[k] == kUndefined) {
                Cell(text, "n.d.");
                Cell(text, "n.d.");
                text += '\n';
                continue;
            }
            const NoiseFloor& floor = floors.OfNode(k, reactions);
            const FixedFormat& format = formats.OfNode(k, reactions);
            Number(text, r.max.value, floor, format);
            Number(text, r.min.value, floor, format);
            Governing(text, words, r);
            out.Done();
        }
    }
}

// Each value is followed by its own x, since maximum and minimum may lie at different points of
// the member. The distances bypass floor and format, which belong to forces and moments.
void WriteMemberTable(const Analysis& a, const FamilyEnvelope& e, const EnvelopeFloors& floors,
                      const EnvelopeFormats& formats, const UnitNames& units, ChoiceWords& words,
                      model::BlockWriter& out) {
    const Frame& f = a.frame;
    std::string& text = out.text();
    out << "\nSOLLECITAZIONI LUNGO LE ASTE (x: distanza dal nodo i) "
        << UnitNote(
               units,
               {{"N, T", Quantity::kForce}, {"M", Quantity::kMoment}, {"x", Quantity::kLength}})
        << "\n";
    EnvelopeHeading(out, {"az.", "max", "x", "min", "x"});
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        for (int kind = 0; kind < 3; ++kind) {
            const ResultEnvelope& r = e.members[m][kind];
            const NoiseFloor& floor = floors.OfAction(kind);
            const FixedFormat& format = formats.OfAction(kind);
            Id(text, f.members[m].id);
            Cell(text, kActionNames[kind]);
            Number(text, r.max.value, floor, format);
            Distance(text, r.max.x);
            Number(text, r.min.value, floor, format);
            Distance(text, r.min.x);
            Governing(text, words, r);
            out.Done();
        }
    }
}

} // namespace

void WriteEnvelopeText(const Analysis& a, const UnitNames& units, model::BlockWriter& out) {
    const Frame& f = a.frame;
    for (const FamilyEnvelope& e : a.envelopes) {
        const DesignFamily& family = f.designFamilies[e.family];
        const std::string rule(78, '=');
        out << "\n" << rule << "\nINVILUPPO " << FamilyWord(a, e) << "\n" << rule << "\n";
        out << "Combinazioni generate (fattori in DATI DEL MODELLO; i loro risultati sono in "
               "risultati.csv\ne nei disegni, qui i loro inviluppi):\n";
        // A family's combinations stand one after another in the frame's list: with
        // firstCombination 4 and three entries in leadingOf, numbers 4, 5 and 6 are listed.
        for (std::size_t g = 0; g < family.leadingOf.size(); ++g) {
            out << "  \"" << f.combinations[family.firstCombination + g].name << "\"\n";
        }
        out << "Fattori dei casi (sfavorevole / favorevole; variabili: principale, "
               "accompagnamento):\n";
        for (const CaseWeights& c : family.cases) {
            out << "  \"" << c.name << "\": ";
            // Index 0 is the unfavourable factor, 1 the favourable. Only a variable case can
            // accompany another, so a permanent one shows a single pair.
            if (c.variable) {
                out << Plain(c.leading[0]) << " / " << Plain(c.leading[1]) << ", "
                    << Plain(c.accompanying[0]) << " / " << Plain(c.accompanying[1]) << "\n";
            } else {
                out << Plain(c.leading[0]) << " / " << Plain(c.leading[1]) << "\n";
            }
        }
        out << "Per ogni risultato il massimo e il minimo su tutte le scelte della norma (ogni "
               "caso\n"
               "permanente sfavorevole o favorevole, ogni variabile presente o assente, ognuna\n"
               "principale a turno), con la combinazione che li da'. Lungo le aste sono esatti:\n"
               "dove nessun caso cambia segno le scelte che governano differiscono solo per il\n"
               "caso principale, e il diagramma di ognuna da' i suoi estremi esatti.\n";
        // A negative index means the family has no spectrum; it must be tested before the cast,
        // which would turn -1 into a huge index.
        if (family.spectrum >= 0) {
            const SpectrumResponse& r =
                a.seismic.spectra[static_cast<std::size_t>(family.spectrum)];
            out << "L'azione sismica E dello spettro \"" << r.spectrum.name
                << "\" (CQC) si somma con i due segni: +E nei\nmassimi, -E nei minimi; gli "
                   "spostamenti di E sono moltiplicati per mu_d = "
                << Plain(r.displacementFactor)
                << ".\nM lungo le aste: il piu' estremo dei valori esatti nei punti di calcolo "
                   "(estremi,\ncarichi concentrati, estremi dei casi, ottavi), affinato fra i "
                   "punti vicini.\n";
        }
        // Floors come before formats, which read their largest values. One ChoiceWords serves the
        // three tables, so each distinct choice is described once for the family.
        const EnvelopeFloors floors(e);
        const EnvelopeFormats formats(floors);
        ChoiceWords words(a, e);
        WriteNodeTable(a, e, false, floors, formats, units, words, out);
        WriteNodeTable(a, e, true, floors, formats, units, words, out);
        WriteMemberTable(a, e, floors, formats, units, words, out);
    }
}

// One row for each node or member, where the text tables have three: values first, combinations
// last. No formats are built, as the CSV numbers take just the floor.
void WriteEnvelopeCsv(const Analysis& a, CsvWriter& csv) {
    const Frame& f = a.frame;
    for (const FamilyEnvelope& e : a.envelopes) {
        const std::string word = FamilyWord(a, e);
        const EnvelopeFloors floors(e);
        ChoiceWords words(a, e);
        for (const bool reactions : {false, true}) {
            const char* const* names = reactions ? kReactionNames : kDisplacementNames;
            csv.Row({});
            csv.Row({(reactions ? "INVILUPPO_REAZIONI_" : "INVILUPPO_SPOSTAMENTI_") + word});
            csv.Text("nodo");
            // Gives ux_max, ux_min, uy_max and so on, then the same six names with comb_ in front.
            // The loops over a node below must keep this order, or values land under the wrong
            // heading.
            for (const char* suffix : {"", "comb_"}) {
                for (int k = 0; k < 3; ++k) {
                    csv.Text(std::string(suffix) + names[k] + "_max")
                        .Text(std::string(suffix) + names[k] + "_min");
                }
            }
            csv.End();
            for (std::size_t n = 0; n < f.nodes.size(); ++n) {
                if (reactions && !f.nodes[n].Supported()) {
                    continue;
                }
                const auto& r = (reactions ? e.reactions : e.displacements)[n];
                // Same test as in the text table, but with empty cells: two for the values and two
                // for the combinations, so the row keeps its 13 columns.
                const auto undefined = [&](int k) {
                    return !reactions && f.nodes[n].equation[k] == kUndefined;
                };
                csv.Id(f.nodes[n].id);
                for (int k = 0; k < 3; ++k) {
                    if (undefined(k)) {
                        csv.Text("").Text("");
                    } else {
                        csv.Number(r[k].max.value, floors.OfNode(k, reactions))
                            .Number(r[k].min.value, floors.OfNode(k, reactions));
                    }
                }
                for (int k = 0; k < 3; ++k) {
                    if (undefined(k)) {
                        csv.Text("").Text("");
                    } else {
                        csv.Text(words(r[k].max.choice)).Text(words(r[k].min.choice));
                    }
                }
                csv.End();
            }
        }
        csv.Row({});
        csv.Row({"INVILUPPO_SOLLECITAZIONI_" + word});
        csv.Text("asta");
        // Three groups of six: values, their distances from node i, their combinations. With the
        // member's id a row has 19 columns, filled by the three loops below in this order.
        for (const char* suffix : {"", "x_", "comb_"}) {
            for (const char* name : kActionNames) {
                csv.Text(std::string(suffix) + name + "_max")
                    .Text(std::string(suffix) + name + "_min");
            }
        }
        csv.End();
        for (std::size_t m = 0; m < f.members.size(); ++m) {
            const auto& r = e.members[m];
            csv.Id(f.members[m].id);
            for (int kind = 0; kind < 3; ++kind) {
                csv.Number(r[kind].max.value, floors.OfAction(kind))
                    .Number(r[kind].min.value, floors.OfAction(kind));
            }
            for (int kind = 0; kind < 3; ++kind) {
                csv.Distance(r[kind].max.x).Distance(r[kind].min.x);
            }
            for (int kind = 0; kind < 3; ++kind) {
                csv.Text(words(r[kind].max.choice)).Text(words(r[kind].min.choice));
            }
            csv.End();
        }
    }
}

} // namespace orv::solver
