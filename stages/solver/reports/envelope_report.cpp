#include "solver/reports/envelope_report.h"

#include <charconv>
#include <map>
#include <string_view>
#include <utility>

#include "model/design_actions.h"
#include "solver/analysis/combinations_ntc.h"
#include "solver/analysis/envelopes.h"
#include "solver/reports/number_format.h"

namespace orv::solver {

namespace {

const char* const kDisplacementNames[3] = {"ux", "uy", "rz"};
const char* const kReactionNames[3] = {"Rx", "Ry", "Mz"};
const char* const kActionNames[3] = {"N", "T", "M"};

std::string FamilyWord(const Analysis& a, const FamilyEnvelope& e) {
    return std::string(model::LoadWord(a.frame.designFamilies[e.family].family));
}

// The words for each choice, worked out once: a family has few distinct governing choices.
class ChoiceWords {
  public:
    ChoiceWords(const Analysis& a, const FamilyEnvelope& e)
        : frame_(a.frame), family_(a.frame.designFamilies[e.family]) {}

    const std::string& operator()(const Choice& c) {
        auto [at, fresh] = words_.try_emplace({c.leading, c.other});
        if (fresh) {
            at->second = DescribeChoice(frame_, family_, c);
        }
        return at->second;
    }

  private:
    const Frame& frame_;
    const DesignFamily& family_;
    std::map<std::pair<int, std::uint64_t>, std::string> words_;
};

// What prints as zero in a family's tables: rounding noise next to the largest value of a kind.
struct EnvelopeFloors {
    NoiseFloor translation, rotation, force, moment;

    explicit EnvelopeFloors(const FamilyEnvelope& e) {
        const auto see = [](NoiseFloor& floor, const ResultEnvelope& r) {
            floor.See(r.max.value);
            floor.See(r.min.value);
        };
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

void Pad(std::string& out, std::string_view text, std::size_t width) {
    out.append(text.size() >= width ? 1 : width - text.size(), ' ');
    out += text;
}

// Numbers formatted into a buffer of their own, then right-aligned: no string per number.
void PadId(std::string& out, int id, std::size_t width) {
    char text[16];
    Pad(out, std::string_view(text, std::to_chars(text, text + sizeof text, id).ptr), width);
}

void PadNumber(std::string& out, double value, std::size_t width) {
    char text[kNumberRoom];
    Pad(out, std::string_view(text, PutScientific(text, value)), width);
}

void PadDistance(std::string& out, double value, std::size_t width) {
    char text[kNumberRoom];
    Pad(out, std::string_view(text, PutShort(text, value)), width);
}

void Governing(std::string& out, ChoiceWords& words, const ResultEnvelope& r) {
    out += "   ";
    out += words(r.max.choice);
    out += " | ";
    out += words(r.min.choice);
    out += '\n';
}

void WriteNodeTable(const Analysis& a, const FamilyEnvelope& e, bool reactions,
                    const EnvelopeFloors& floors, ChoiceWords& words, model::BlockWriter& out) {
    const Frame& f = a.frame;
    std::string& text = out.text();
    text += reactions ? "\nREAZIONI VINCOLARI\n" : "\nSPOSTAMENTI NODALI\n";
    text += "      nodo  comp.           max           min   combinazione del max | del min\n";
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        if (reactions && !f.nodes[n].Supported()) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            PadId(text, f.nodes[n].id, 10);
            Pad(text, reactions ? kReactionNames[k] : kDisplacementNames[k], 7);
            const ResultEnvelope& r = (reactions ? e.reactions : e.displacements)[n][k];
            if (!reactions && f.nodes[n].equation[k] == kUndefined) {
                text += "          n.d.          n.d.\n";
                continue;
            }
            const NoiseFloor& floor = floors.OfNode(k, reactions);
            PadNumber(text, floor.Clean(r.max.value), 14);
            PadNumber(text, floor.Clean(r.min.value), 14);
            Governing(text, words, r);
            out.Done();
        }
    }
}

void WriteMemberTable(const Analysis& a, const FamilyEnvelope& e, const EnvelopeFloors& floors,
                      ChoiceWords& words, model::BlockWriter& out) {
    const Frame& f = a.frame;
    std::string& text = out.text();
    text += "\nSOLLECITAZIONI LUNGO LE ASTE (x: distanza dal nodo i)\n";
    text += "      asta  az.           max         x           min         x   combinazione del "
            "max | del min\n";
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        for (int kind = 0; kind < 3; ++kind) {
            const ResultEnvelope& r = e.members[m][kind];
            const NoiseFloor& floor = floors.OfAction(kind);
            PadId(text, f.members[m].id, 10);
            Pad(text, kActionNames[kind], 5);
            PadNumber(text, floor.Clean(r.max.value), 14);
            PadDistance(text, r.max.x, 10);
            PadNumber(text, floor.Clean(r.min.value), 14);
            PadDistance(text, r.min.x, 10);
            Governing(text, words, r);
            out.Done();
        }
    }
}

} // namespace

void WriteEnvelopeText(const Analysis& a, model::BlockWriter& out) {
    const Frame& f = a.frame;
    for (const FamilyEnvelope& e : a.envelopes) {
        const DesignFamily& family = f.designFamilies[e.family];
        const std::string rule(78, '=');
        out << "\n" << rule << "\nINVILUPPO " << FamilyWord(a, e) << "\n" << rule << "\n";
        out << "Combinazioni generate:\n";
        for (std::size_t g = 0; g < family.leadingOf.size(); ++g) {
            out << "  \"" << f.combinations[family.firstCombination + g].name << "\"\n";
        }
        out << "Fattori dei casi (sfavorevole / favorevole; variabili: principale, "
               "accompagnamento):\n";
        for (const CaseWeights& c : family.cases) {
            out << "  \"" << c.name << "\": ";
            if (c.variable) {
                out << Short(c.leading[0]) << " / " << Short(c.leading[1]) << ", "
                    << Short(c.accompanying[0]) << " / " << Short(c.accompanying[1]) << "\n";
            } else {
                out << Short(c.leading[0]) << " / " << Short(c.leading[1]) << "\n";
            }
        }
        out << "Per ogni risultato il massimo e il minimo su tutte le scelte della norma (ogni "
               "caso\n"
               "permanente sfavorevole o favorevole, ogni variabile presente o assente, ognuna\n"
               "principale a turno), con la combinazione che li da'. Lungo le aste: le scelte che\n"
               "governano agli estremi, ai due lati dei carichi concentrati, dove i casi hanno i\n"
               "loro estremi e a ottavi della lunghezza, ognuna col suo diagramma esatto.\n";
        const EnvelopeFloors floors(e);
        ChoiceWords words(a, e);
        WriteNodeTable(a, e, false, floors, words, out);
        WriteNodeTable(a, e, true, floors, words, out);
        WriteMemberTable(a, e, floors, words, out);
    }
}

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
