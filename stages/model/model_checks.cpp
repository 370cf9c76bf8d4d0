/*
 * Tests a model read from the user's spreadsheet and gathers what is wrong or doubtful as faults
 * and warnings, tied to a row and column where there is one. CheckModel indexes nodes and members
 * by their numbers once, then passes the indexes to the checks. The model's lists and their
 * SourcePlaces run in parallel, so one index serves an item, its row and its faulty mark. A check
 * that meets a missing item either reports it through Refers or skips it because another check
 * does. CheckLoadsAgainstUnknowns is a second entry, for when the unknowns are numbered and the
 * node references all resolve.
 */
#include "model/model_checks.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>

#include "model/design_actions.h"
#include "model/design_checks.h"
#include "model/generated_families.h"
#include "model/id_index.h"
#include "model/member_length.h"
#include "model/number_text.h"
#include "model/seismic_checks.h"
#include "model/usable_magnitude.h"

namespace orv::model {
namespace {

// Reports repeated numbers; returns the index of each number's first item.
template <typename Item, typename KeyOf>
IdIndex IndexOf(const std::vector<Item>& items, const SectionPlaces& places,
                std::string_view column, KeyOf keyOf, std::string_view what, FaultList& faults) {
    // The k-th entry of places.rows must belong to items[k]. An answer from Add other than k is
    // the index of the item that took the number first, so a third row with one number also points
    // back to the first row, not to the second.
    IdIndex index(items, keyOf);
    for (std::size_t k = 0; k < items.size(); ++k) {
        const std::size_t first = index.Add(keyOf(items[k]), k);
        if (first != k) {
            faults.Add(places.rows[k], places.Column(column),
                       std::string(what) + " " + std::to_string(keyOf(items[k])) +
                           " ripetuto (gia' alla riga " + std::to_string(places.rows[first]) + ")");
        }
    }
    return index;
}

// The name of what holds a reference: a fixed text, or one built only for a message.
std::string HolderName(std::string_view fixed) {
    return std::string(fixed);
}
// A lambda takes this overload because it can be called; a string literal cannot, and goes to the
// one above. Refers calls it only when it writes a message, so CheckMembers builds no name for a
// member whose references are all good.
template <std::invocable Build> std::string HolderName(const Build& build) {
    return build();
}

// Checks one reference of the item in row `row` to an item of the section `target`; true when
// it names an existing item. Where rows of `target` were refused the missing item may be one of
// them: the fault is then only counted.
template <typename Holder>
bool Refers(const IdIndex& index, int id, const SectionPlaces& target, const SectionPlaces& places,
            std::size_t item, std::string_view column, const Holder& holder, std::string_view what,
            FaultList& faults) {
    // Being in the index is the whole test: an item counts as existing even when its row is marked
    // faulty. Callers that go on to use its values must look at the faulty marks themselves.
    if (index.Contains(id)) {
        return true;
    }
    // If the row of node 7 was refused, a member on node 7 would draw a second message for the
    // same slip. Counting it as a consequence leaves the user with the one message that needs an
    // answer.
    if (target.MayLackItems()) {
        faults.AddConsequence(places.rows[item]);
    } else {
        faults.Add(places.rows[item], places.Column(column),
                   HolderName(holder) + " fa riferimento " + std::string(what) + " " +
                       std::to_string(id) + ", che non esiste");
    }
    return false;
}

std::string MemberName(const Member& m) {
    return "l'asta " + std::to_string(m.id);
}

// Groups of nodes joined by members, by the smallest index in each group.
class NodeGroups {
  public:
    // From here on parent_[n] is never greater than n: each node starts as its own root, and Join
    // only hangs a larger root under a smaller one. This ends the loop in Root and makes every
    // root the smallest index of its group.
    explicit NodeGroups(std::size_t count) : parent_(count) {
        std::iota(parent_.begin(), parent_.end(), std::size_t{0});
    }
    std::size_t Root(std::size_t n) {
        while (parent_[n] != n) {
            // Hanging n from its grandparent shortens the path for later calls, which is why Root
            // is not const. With 4 under 3, 3 under 2 and 2 under 1, Root(4) puts 4 under 2, goes
            // on from 2 and returns 1.
            parent_[n] = parent_[parent_[n]];
            n = parent_[n];
        }
        return n;
    }
    void Join(std::size_t a, std::size_t b) {
        a = Root(a);
        b = Root(b);
        // The roots are linked, not the nodes passed in, or a node would be torn from the group it
        // is already in. After Join(4, 2) and Join(1, 4), node 2 hangs under 1 and all three share
        // root 1. When both are already in one group the root is written onto itself and nothing
        // changes.
        parent_[std::max(a, b)] = std::min(a, b);
    }

  private:
    std::vector<std::size_t> parent_;
};

// The length comes from the caller, which must leave out members with a faulty end node: a verdict
// on coordinates that were not read well would blame the member for the node's row.
void CheckLength(const Member& m, const MemberEnds& ends, double length, int row, int column,
                 FaultList& faults) {
    const auto nodes = [&m] { return std::to_string(m.nodeI) + " e " + std::to_string(m.nodeJ); };
    // Coincidence is judged first, so a length under both limits is reported as null. Ends at
    // (1000, 0) and (1000, 5e-7) give a limit of 1e-6, and 5e-7 does not pass it: coincident. Ends
    // at (0, 0) and (3, 0) give a limit of 3e-9, and a length of 3 is sound.
    switch (JudgeMemberLength(ends, length)) {
    case MemberLengthVerdict::kCoincident:
        faults.Add(row, column,
                   MemberName(m) + " ha lunghezza nulla: i nodi " + nodes() + " coincidono");
        break;
    case MemberLengthVerdict::kTooShort:
        faults.Add(row, column,
                   MemberName(m) + " e' lunga " + FormatNumber(length) +
                       ", meno del minimo che il calcolo puo' usare (" +
                       FormatNumber(kSmallestMagnitude) + "): controllare le coordinate dei nodi " +
                       nodes());
        break;
    case MemberLengthVerdict::kSound:
        break;
    }
}

// Nodes at one place, as the rule of member lengths judges it: a member joining them would be
// of no length, and the members reaching one are not connected to those reaching the other.
void CheckNodePlaces(const Model& model, const SourcePlaces& places, FaultList& warnings) {
    const std::vector<Node>& nodes = model.nodes;
    std::vector<std::size_t> order(nodes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorted by x, the nodes that can be close to one another stand near each other, so each is
    // compared with the few after it instead of with all. The index as last key puts nodes at the
    // very same place in the order of the model's list, whatever the sort does with equals.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(nodes[a].x, nodes[a].y, a) < std::tie(nodes[b].x, nodes[b].y, b);
    });
    // Past the nodes of the same x: a column of a frame is skipped whole once out of reach.
    std::vector<std::size_t> sameXEnd(order.size());
    // Filled from the back because each entry takes its value from the one after it. Sorted x of
    // 0, 0, 5 give 2, 2, 3: for each place, the first place past the nodes of its x.
    for (std::size_t o = order.size(); o-- > 0;) {
        sameXEnd[o] = o + 1 < order.size() && nodes[order[o + 1]].x == nodes[order[o]].x
                          ? sameXEnd[o + 1]
                          : o + 1;
    }
    for (std::size_t o = 0; o < order.size(); ++o) {
        // The rule measures against the largest coordinate of both ends, which may be b's. For two
        // nodes taken as one it exceeds a's by about one part in 1e9 at most, so twice 1e-9 of a's
        // own coordinates covers it. The reach only narrows the search; JudgeMemberLength gives
        // the verdict.
        const Node& a = nodes[order[o]];
        // Two nodes the rule takes as one are no further apart than this.
        const double reach =
            std::max(2e-9 * std::max(std::abs(a.x), std::abs(a.y)), kSmallestMagnitude);
        // Looking only forward meets each pair once, and the order by x lets the walk stop at the
        // first node too far to the right.
        for (std::size_t q = o + 1; q < order.size() && nodes[order[q]].x - a.x <= reach; ++q) {
            const Node& b = nodes[order[q]];
            // At one x the nodes run by rising y, so when b is too high all those after it at this
            // x are too. q is set to the last of them and the loop's own step moves past it. In a
            // column with y = 0, 3, 6, 9, the node at 0 looks at the one at 3 and skips the
            // others.
            if (b.x == a.x && b.y - a.y > reach) {
                q = sameXEnd[q] - 1;
                continue;
            }
            // The sort by coordinates may put the later node first. Taking the smaller index as
            // first places the warning on the later node and has it name the earlier one.
            const auto [first, second] = std::minmax(order[o], order[q]);
            if (places.nodes.faulty[first] || places.nodes.faulty[second] ||
                JudgeMemberLength({a.x, a.y, b.x, b.y}, MemberLength(b.x - a.x, b.y - a.y)) ==
                    MemberLengthVerdict::kSound) {
                continue;
            }
            warnings.Add(places.nodes.rows[second], places.nodes.Column("id"),
                         "il nodo " + std::to_string(nodes[second].id) +
                             " e' nello stesso punto del nodo " + std::to_string(nodes[first].id) +
                             " (riga " + std::to_string(places.nodes.rows[first]) +
                             "): le aste dell'uno non sono collegate a quelle dell'altro");
        }
    }
}

// Moduli that look to be in another unit than the loads: with them, a member loaded along its
// span bends by more than its length, or its own weight strains it absurdly much or little.
// Only a guess, since units are the user's own.
void CheckModuliAgainstLoads(const Model& model, const SourcePlaces& places, const IdIndex& nodes,
                             const IdIndex& members, FaultList& warnings) {
    const IdIndex materials = IndexItems(model.materials, [](const Material& m) { return m.id; });
    const IdIndex sections = IndexItems(model.sections, [](const Section& s) { return s.id; });
    // For each material: the largest bending of a loaded member over its length (as q L^3 / E I,
    // or P L^2 / E I), the largest and smallest strain of self weight (gamma L / E).
    struct Measures {
        // The starting values trip no limit: a material with no loaded member keeps a bending of
        // 0, and one with no weight to judge keeps an infinite least strain, which is not below
        // the limit for a stiff one.
        double bending = 0.0;
        double weightMost = 0.0;
        double weightLeast = std::numeric_limits<double>::infinity();
    };
    std::vector<Measures> measures(model.materials.size());
    // The member's material, section and length, when all are sound; or nothing. Found once
    // per member: the loads on it look it up.
    using Sound = std::optional<std::tuple<std::size_t, std::size_t, double>>;
    // Gives nothing when a reference is missing, which CheckMembers reports, or when a row it
    // draws on is faulty, since a guess built on a bad value would send the user after the wrong
    // unit.
    const auto sound = [&](const Member& m) -> Sound {
        const std::size_t i = nodes.Find(m.nodeI), j = nodes.Find(m.nodeJ);
        const std::size_t mat = materials.Find(m.material), sec = sections.Find(m.section);
        if (i == IdIndex::kNone || j == IdIndex::kNone || mat == IdIndex::kNone ||
            sec == IdIndex::kNone || places.materials.faulty[mat] || places.sections.faulty[sec] ||
            places.nodes.faulty[i] || places.nodes.faulty[j]) {
            return std::nullopt;
        }
        const Node& a = model.nodes[i];
        const Node& b = model.nodes[j];
        return std::tuple(mat, sec, MemberLength(b.x - a.x, b.y - a.y));
    };
    // Members that gave nothing keep an empty entry, so that this list stays in step with
    // model.members and an index from members.Find is good for both.
    std::vector<Sound> soundMembers;
    soundMembers.reserve(model.members.size());
    for (const Member& m : model.members) {
        soundMembers.push_back(sound(m));
    }
    for (const Sound& found : soundMembers) {
        if (found) {
            const auto [mat, sec, length] = *found;
            const Material& material = model.materials[mat];
            // A gamma of 0 means not given. Its strain would be 0, below the limit for a stiff
            // material, and each material without a weight would draw a warning.
            if (material.gamma > 0.0) {
                const double strain = material.gamma * length / material.E;
                measures[mat].weightMost = std::max(measures[mat].weightMost, strain);
                measures[mat].weightLeast = std::min(measures[mat].weightLeast, strain);
            }
        }
    }
    for (const MemberLoad& load : model.memberLoads) {
        const std::size_t k = members.Find(load.member);
        const Sound found = k == IdIndex::kNone ? std::nullopt : soundMembers[k];
        if (!found) {
            continue;
        }
        const auto [mat, sec, length] = *found;
        const double EI = model.materials[mat].E * model.sections[sec].I;
        // Each form is a pure number, so the limits hold in any consistent units; the fixed
        // factors of beam formulas are left out, since only the order of magnitude matters. With q
        // = 10 kN/m, L = 5 m, I = 1e-4 m4 and E = 2.1e8 kN/m2 it is 1250 / 21000, about 0.06. With
        // E written as 210000 it is about 60, past the limit of 10.
        const double bending =
            load.kind == MemberLoadKind::kPoint ? std::abs(load.qi) * length * length / EI
            : load.kind == MemberLoadKind::kCouple
                ? std::abs(load.qi) * length / EI
                : std::max(std::abs(load.qi), std::abs(load.qj)) * length * length * length / EI;
        measures[mat].bending = std::max(measures[mat].bending, bending);
    }
    for (std::size_t k = 0; k < model.materials.size(); ++k) {
        const Measures& m = measures[k];
        // In kN and m, gamma = 78.5, L = 5 and E = 2.1e8 give a strain of about 1.9e-6, between
        // the limits; E = 210000 gives 1.9e-3, too soft. In N and mm, gamma = 7.85e-5, L = 5000
        // and E = 2.1e8 give 1.9e-9, too stiff. A material past both limits is called soft, so it
        // gets one warning.
        const bool soft = m.bending > 10.0 || m.weightMost > 1e-4;
        const bool stiff = !soft && m.weightLeast < 1e-8;
        if (soft || stiff) {
            warnings.Add(places.materials.rows[k], places.materials.Column("e"),
                         "E = " + FormatNumber(model.materials[k].E) + " sembra troppo " +
                             (soft ? "piccolo rispetto ai carichi" : "grande rispetto a gamma") +
                             ": forse e' in un'altra unita' di misura (per esempio " +
                             (soft ? "N/mm2 con kN e m" : "kN/m2 con N e mm") + ")");
        }
    }
}

void CheckMembers(const Model& model, const SourcePlaces& places, const IdIndex& nodes,
                  FaultList& faults, FaultList& warnings) {
    // Built with IndexOf so that repeated numbers of materials and sections are reported here. The
    // other checks that need these indexes use IndexItems, which takes no fault list, and so do
    // not report them again.
    const IdIndex materials = IndexOf(
        model.materials, places.materials, "id", [](const Material& m) { return m.id; },
        "materiale", faults);
    const IdIndex sections = IndexOf(
        model.sections, places.sections, "id", [](const Section& s) { return s.id; }, "sezione",
        faults);
    // Ends of each member, the lower node number first, with the member's index.
    std::vector<std::pair<std::pair<int, int>, std::size_t>> byEnds;
    byEnds.reserve(model.members.size());
    const int nodeJColumn = places.members.Column("nodo_j");
    for (std::size_t k = 0; k < model.members.size(); ++k) {
        const Member& m = model.members[k];
        const SectionPlaces& p = places.members;
        const SectionPlaces& n = places.nodes;
        const auto name = [&m] { return MemberName(m); };
        // All four references are looked up before anything is decided, so a member with a wrong
        // node and a wrong section gets both faults in one run.
        const bool i = Refers(nodes, m.nodeI, n, p, k, "nodo_i", name, "al nodo", faults);
        const bool j = Refers(nodes, m.nodeJ, n, p, k, "nodo_j", name, "al nodo", faults);
        Refers(materials, m.material, places.materials, p, k, "materiale", name, "al materiale",
               faults);
        Refers(sections, m.section, places.sections, p, k, "sezione", name, "alla sezione", faults);
        if (!i || !j) {
            continue;
        }
        // Tested before the length, which would be 0 and would be reported as two nodes that
        // coincide. Leaving here also keeps such a member out of the search for repeated ends.
        if (m.nodeI == m.nodeJ) {
            faults.Add(p.rows[k], nodeJColumn,
                       MemberName(m) + " ha lo stesso nodo " + std::to_string(m.nodeI) +
                           " alle due estremita'");
            continue;
        }
        const std::size_t a = nodes.Find(m.nodeI);
        const std::size_t b = nodes.Find(m.nodeJ);
        const Node& ni = model.nodes[a];
        const Node& nj = model.nodes[b];
        const double length = MemberLength(nj.x - ni.x, nj.y - ni.y);
        // Only the length depends on coordinates. The search for members on the same nodes goes by
        // node numbers, so the member is added to byEnds even when a node's row is faulty.
        if (!places.nodes.faulty[a] && !places.nodes.faulty[b]) {
            CheckLength(m, {ni.x, ni.y, nj.x, nj.y}, length, p.rows[k], nodeJColumn, faults);
        }
        byEnds.emplace_back(std::minmax(m.nodeI, m.nodeJ), k);
    }
    // Each member on the same nodes as an earlier one, with the first of them, in row order.
    std::sort(byEnds.begin(), byEnds.end());
    std::vector<std::pair<std::size_t, std::size_t>> repeated;
    for (std::size_t e = 1, first = 0; e < byEnds.size(); ++e) {
        if (byEnds[e].first != byEnds[first].first) {
            first = e;
        } else {
            repeated.emplace_back(byEnds[e].second, byEnds[first].second);
        }
    }
    std::sort(repeated.begin(), repeated.end());
    for (const auto& [k, first] : repeated) {
        const SectionPlaces& p = places.members;
        warnings.Add(p.rows[k], p.Column("nodo_i"),
                     MemberName(model.members[k]) + " unisce gli stessi nodi dell'asta " +
                         std::to_string(model.members[first].id) + " (riga " +
                         std::to_string(p.rows[first]) + "): le due si sommano");
    }
}

void CheckNodeItems(const Model& model, const SourcePlaces& places, const IdIndex& nodes,
                    FaultList& faults) {
    // Called only for the faults it adds; the index it returns is dropped. A node may have one row
    // of restraints and one of springs, while nodal loads may repeat and are not passed through
    // it.
    IndexOf(
        model.restraints, places.restraints, "nodo", [](const Restraint& r) { return r.node; },
        "vincolo del nodo", faults);
    IndexOf(
        model.springs, places.springs, "nodo", [](const Spring& s) { return s.node; },
        "molla del nodo", faults);
    const SectionPlaces& n = places.nodes;
    for (std::size_t k = 0; k < model.restraints.size(); ++k) {
        Refers(nodes, model.restraints[k].node, n, places.restraints, k, "nodo", "il vincolo",
               "al nodo", faults);
    }
    for (std::size_t k = 0; k < model.springs.size(); ++k) {
        Refers(nodes, model.springs[k].node, n, places.springs, k, "nodo", "la molla", "al nodo",
               faults);
    }
    for (std::size_t k = 0; k < model.nodalLoads.size(); ++k) {
        Refers(nodes, model.nodalLoads[k].node, n, places.nodalLoads, k, "nodo", "il carico",
               "al nodo", faults);
    }
    const IdIndex restraintOf =
        IndexItems(model.restraints, [](const Restraint& r) { return r.node; });
    // Settlements of one node in one case would be added up: one row each.
    std::map<std::pair<std::string, int>, std::size_t> settled;
    for (std::size_t k = 0; k < model.settlements.size(); ++k) {
        const Settlement& s = model.settlements[k];
        if (!Refers(nodes, s.node, n, places.settlements, k, "nodo", "il cedimento", "al nodo",
                    faults)) {
            continue;
        }
        // emplace leaves an existing entry alone, so for a repeat the iterator still leads to the
        // row that came first. The key holds the case as well as the node: the same node may
        // settle in another case.
        const auto [first, fresh] = settled.emplace(std::pair(s.loadCase, s.node), k);
        if (!fresh) {
            faults.Add(places.settlements.rows[k], places.settlements.Column("nodo"),
                       "cedimento del nodo " + std::to_string(s.node) + " nel caso \"" +
                           Shown(s.loadCase) + "\" ripetuto (gia' alla riga " +
                           std::to_string(places.settlements.rows[first->second]) +
                           "): dare i cedimenti di un nodo in una sola riga per caso");
            continue;
        }
        const std::size_t found = restraintOf.Find(s.node);
        // Stands in for a node with no row of restraints: all three components are free, so a
        // settlement other than 0 in any of them is a fault.
        const Restraint none{s.node};
        const Restraint& r = found == IdIndex::kNone ? none : model.restraints[found];
        const std::pair<const char*, std::pair<double, bool>> components[] = {
            {"ux", {s.ux, r.ux}}, {"uy", {s.uy, r.uy}}, {"rz", {s.rz, r.rz}}};
        for (const auto& [name, valueHeld] : components) {
            // A component of 0 asks for nothing and passes even where the node is free. On a node
            // restrained only in X, uy = -0.01 is a fault placed in the column uy, while ux may
            // have any value.
            if (valueHeld.first != 0.0 && !valueHeld.second) {
                faults.Add(places.settlements.rows[k], places.settlements.Column(name),
                           std::string("cedimento ") + name + " del nodo " +
                               std::to_string(s.node) + ", che in " + name +
                               " non e' vincolato: un cedimento va dato solo a un vincolo");
            }
        }
    }
}

void CheckMemberLoads(const Model& model, const SourcePlaces& places, const IdIndex& nodes,
                      const IdIndex& members, FaultList& faults) {
    for (std::size_t k = 0; k < model.memberLoads.size(); ++k) {
        const MemberLoad& load = model.memberLoads[k];
        // The reference is tested first so that distributed loads have theirs checked too. They
        // cover the whole member and have no position to compare with its length.
        if (!Refers(members, load.member, places.members, places.memberLoads, k, "asta",
                    "il carico", "all'asta", faults) ||
            load.kind == MemberLoadKind::kDistributed) {
            continue;
        }
        const Member& m = model.members[members.Find(load.member)];
        const std::size_t i = nodes.Find(m.nodeI);
        const std::size_t j = nodes.Find(m.nodeJ);
        // The member is there but one of its nodes is not; CheckMembers deals with that, and no
        // length can be found without it.
        if (i == IdIndex::kNone || j == IdIndex::kNone) {
            continue;
        }
        const Node& a = model.nodes[i];
        const Node& b = model.nodes[j];
        const double length = MemberLength(b.x - a.x, b.y - a.y);
        // A load exactly at the j end is on the member. Between (0, 0) and (3, 4) the length is 5,
        // so a = 5 passes and a = 5.01 is a fault. The length must come from MemberLength: another
        // formula could differ in the last bit and refuse a load at the end.
        if (load.a > length && !places.nodes.faulty[i] && !places.nodes.faulty[j]) {
            faults.Add(places.memberLoads.rows[k], places.memberLoads.Column("a"),
                       "a = " + FormatNumber(load.a) + " cade oltre la fine dell'asta " +
                           std::to_string(m.id) + ", lunga " + FormatNumber(length));
        }
    }
}

void CheckLoadCases(const Model& model, const SourcePlaces& places, FaultList& faults,
                    FaultList& warnings) {
    std::map<std::string, std::size_t> selfWeights;
    for (std::size_t k = 0; k < model.selfWeights.size(); ++k) {
        const auto [first, fresh] = selfWeights.emplace(model.selfWeights[k].loadCase, k);
        if (!fresh) {
            faults.Add(places.selfWeights.rows[k], places.selfWeights.Column("caso"),
                       "peso proprio del caso \"" + Shown(model.selfWeights[k].loadCase) +
                           "\" ripetuto (gia' alla riga " +
                           std::to_string(places.selfWeights.rows[first->second]) + ")");
        }
    }
    const bool anyWeight = std::any_of(model.materials.begin(), model.materials.end(),
                                       [](const Material& m) { return m.gamma > 0.0; });
    // Only a warning, because the weight is simply nothing and the model can still be solved. One
    // material with gamma is enough to silence it, even if no member uses that material.
    if (!model.selfWeights.empty() && !anyWeight) {
        warnings.Add(places.selfWeights.rows[0], 0,
                     "peso proprio richiesto, ma nessun materiale ha gamma: il peso e' nullo");
    }
    const std::set<std::string> cases(model.loadCases.begin(), model.loadCases.end());
    std::map<std::pair<std::string, std::string>, std::size_t> terms;
    for (std::size_t k = 0; k < model.combinations.size(); ++k) {
        const CombinationTerm& t = model.combinations[k];
        const int row = places.combinations.rows[k];
        // The term goes on to the test for repeats even when its case is unknown, so a second row
        // with the same unknown case gets both faults.
        if (cases.count(t.loadCase) == 0) {
            faults.Add(row, places.combinations.Column("caso"),
                       "la combinazione \"" + Shown(t.combination) + "\" usa il caso \"" +
                           Shown(t.loadCase) + "\", che non ha carichi");
        }
        const auto [first, fresh] = terms.emplace(std::pair(t.combination, t.loadCase), k);
        if (!fresh) {
            faults.Add(row, places.combinations.Column("caso"),
                       "caso \"" + Shown(t.loadCase) + "\" ripetuto nella combinazione \"" +
                           Shown(t.combination) + "\" (gia' alla riga " +
                           std::to_string(places.combinations.rows[first->second]) + ")");
        }
    }
    if (model.loadCases.empty()) {
        warnings.Add(0, 0, "il modello non ha carichi");
    }
}

// A thermal load needs the expansion of its member's material and, for a difference between the
// faces, the depth of its section.
void CheckThermalLoads(const Model& model, const SourcePlaces& places, const IdIndex& members,
                       FaultList& faults) {
    const IdIndex materials = IndexItems(model.materials, [](const Material& m) { return m.id; });
    const IdIndex sections = IndexItems(model.sections, [](const Section& s) { return s.id; });
    const SectionPlaces& p = places.thermalLoads;
    for (std::size_t k = 0; k < model.thermalLoads.size(); ++k) {
        const ThermalLoad& load = model.thermalLoads[k];
        if (!Refers(members, load.member, places.members, p, k, "asta", "il carico termico",
                    "all'asta", faults)) {
            continue;
        }
        const Member& m = model.members[members.Find(load.member)];
        const std::size_t material = materials.Find(m.material);
        const std::size_t section = sections.Find(m.section);
        // An expansion of 0 matters only if the temperature changes at all. A missing or faulty
        // material is passed over, since its own row or the member's reference is what the user
        // has to correct.
        if ((load.dTu != 0.0 || load.dTm != 0.0) && material != IdIndex::kNone &&
            !places.materials.faulty[material] && model.materials[material].alfa == 0.0) {
            // The fault goes to the column that makes the expansion necessary: the uniform change
            // when there is one, otherwise the difference between the faces.
            faults.Add(p.rows[k], p.Column(load.dTu != 0.0 ? "dt" : "dt_facce"),
                       "il carico termico dell'asta " + std::to_string(m.id) +
                           " richiede il coefficiente di dilatazione del materiale " +
                           std::to_string(m.material) + ": dare la colonna alfa in MATERIALI");
        }
        // Independent of the test above: a load with only a difference between the faces, on a
        // material without alfa and a section without h, gets two faults.
        if (load.dTm != 0.0 && section != IdIndex::kNone && !places.sections.faulty[section] &&
            model.sections[section].h == 0.0) {
            faults.Add(p.rows[k], p.Column("dt_facce"),
                       "la differenza di temperatura fra le facce dell'asta " +
                           std::to_string(m.id) + " richiede l'altezza della sezione " +
                           std::to_string(m.section) + ": dare la colonna h in SEZIONI");
        }
    }
}

// Why a stability check cannot name the family of design combinations `family`, or nothing when
// the model generates it.
std::string UngeneratedFamily(const Model& model, CombinationFamily family) {
    const std::vector<CombinationFamily> generated = GeneratedFamilies(model);
    const std::string word(LoadWord(family));
    if (std::find(generated.begin(), generated.end(), family) != generated.end()) {
        return "";
    }
    // The reasons are tried in this order because each rests on the one before. Without action
    // types nothing can be generated, whatever was asked for. With them, a list of families leaves
    // out what it does not name. The last return is reached only with no list, which asks for
    // every family but the seismic.
    if (model.caseActions.empty()) {
        return "le combinazioni " + word +
               " della norma si generano dai tipi di azione dei casi: manca la sezione CASI";
    }
    if (!model.families.empty()) {
        return "la famiglia " + word + " non e' fra quelle chieste in COMBINAZIONI_NTC";
    }
    return "le combinazioni " + word +
           " richiedono l'analisi sismica (sezione SPETTRO), che il modello non ha";
}

// A stability check names a load case or a combination of the model, or a family of design
// combinations that the model generates (each of them).
void CheckStabilityRequests(const Model& model, const SourcePlaces& places, FaultList& faults) {
    // The user's own names come before the words for families: a combination that has the name of
    // a family is taken as the user's, and no test of what the model generates is made for it.
    std::set<std::string> names(model.loadCases.begin(), model.loadCases.end());
    for (const CombinationTerm& t : model.combinations) {
        names.insert(t.combination);
    }
    std::map<std::string, std::size_t> asked;
    const SectionPlaces& p = places.stability;
    for (std::size_t k = 0; k < model.stability.size(); ++k) {
        const std::string& name = model.stability[k].combination;
        if (name.empty()) {
            continue;
        }
        const std::optional<CombinationFamily> family = FamilyNamed(name);
        if (names.count(name) == 0 && !family) {
            faults.Add(p.rows[k], p.Column("combinazione"),
                       "\"" + Shown(name) +
                           "\" non e' un caso di carico ne' una combinazione "
                           "del modello");
            continue;
        }
        // The test above has let through only names that are in the model or are a family, so
        // family has a value here.
        if (names.count(name) == 0) {
            if (const std::string why = UngeneratedFamily(model, *family); !why.empty()) {
                faults.Add(p.rows[k], p.Column("combinazione"), why);
                continue;
            }
        }
        // Only names that passed are recorded, so a wrong name given twice is reported as wrong
        // both times and not as a repeat.
        const auto [first, fresh] = asked.emplace(name, k);
        if (!fresh) {
            faults.Add(p.rows[k], p.Column("combinazione"),
                       "stabilita' di \"" + Shown(name) + "\" gia' chiesta alla riga " +
                           std::to_string(p.rows[first->second]));
        }
    }
}

// Supports enough to hold the frame: somewhere in X and in Y, not all on one node free to
// turn, and in every group of members that hangs together.
void CheckSupports(const Model& model, const SourcePlaces& places, const IdIndex& nodes,
                   FaultList& faults, FaultList& warnings) {
    // One entry for each node, for X, Y and rotation. Restraints and springs are merged into it,
    // so from here on a spring holds a node as a restraint does.
    std::vector<std::array<bool, 3>> held(model.nodes.size(), {false, false, false});
    for (const Restraint& r : model.restraints) {
        // A support on a node that does not exist holds nothing; CheckNodeItems has dealt with the
        // reference.
        if (const std::size_t n = nodes.Find(r.node); n != IdIndex::kNone) {
            std::array<bool, 3>& h = held[n];
            h = {h[0] || r.ux, h[1] || r.uy, h[2] || r.rz};
        }
    }
    for (const Spring& s : model.springs) {
        if (const std::size_t n = nodes.Find(s.node); n != IdIndex::kNone) {
            std::array<bool, 3>& h = held[n];
            // Only a stiffness above 0 holds. A spring row with kx = 100 and the others 0 holds
            // the node in X alone.
            h = {h[0] || s.kx > 0.0, h[1] || s.ky > 0.0, h[2] || s.kr > 0.0};
        }
    }
    std::array<bool, 3> anywhere{false, false, false};
    std::size_t supportedNodes = 0;
    std::size_t lastSupported = 0;
    for (std::size_t n = 0; n < held.size(); ++n) {
        for (int c = 0; c < 3; ++c) {
            anywhere[c] = anywhere[c] || held[n][c];
        }
        // A node held only against rotation counts as supported too. lastSupported has a use only
        // when the count ends at 1, where it is that one node.
        if (held[n][0] || held[n][1] || held[n][2]) {
            ++supportedNodes;
            lastSupported = n;
        }
    }
    // A refused row of a node or a member, or a faulty row of a support or a spring, may be what
    // leaves the frame free.
    const auto anyFaulty = [](const SectionPlaces& p) {
        return p.rowsRefused || std::find(p.faulty.begin(), p.faulty.end(), true) != p.faulty.end();
    };
    const bool mayFollow = places.nodes.rowsRefused || places.members.rowsRefused ||
                           anyFaulty(places.restraints) || anyFaulty(places.springs);
    // Every fault about a frame free to move goes through here, so that after a refused or faulty
    // row it is only counted: a support that was not read could be the one that holds the frame.
    const auto labile = [&](int row, int column, const std::string& what) {
        if (mayFollow) {
            faults.AddConsequence(row);
        } else {
            faults.Add(row, column, what + ": la struttura e' labile");
        }
    };
    // With nothing held, the tests below would all fail as well and repeat the same message in
    // other words.
    if (supportedNodes == 0) {
        labile(0, 0, "il modello non ha vincoli ne' molle");
        return;
    }
    if (!anywhere[0]) {
        labile(places.restraints.row, 0, "nessun vincolo ne' molla impedisce lo spostamento in X");
    }
    if (!anywhere[1]) {
        labile(places.restraints.row, 0, "nessun vincolo ne' molla impedisce lo spostamento in Y");
    }
    // With one supported node, held in X and Y but free to turn, the whole frame spins about it.
    // If its rotation is held too, as at the foot of a cantilever, one node is enough.
    if (supportedNodes == 1 && !held[lastSupported][2]) {
        labile(places.restraints.row, 0,
               "tutti i vincoli sono nel nodo " + std::to_string(model.nodes[lastSupported].id) +
                   " e lasciano libera la rotazione attorno ad esso");
    }

    NodeGroups groups(model.nodes.size());
    std::vector<bool> reached(model.nodes.size(), false);
    for (const Member& m : model.members) {
        const std::size_t i = nodes.Find(m.nodeI);
        const std::size_t j = nodes.Find(m.nodeJ);
        if (i != IdIndex::kNone && j != IdIndex::kNone) {
            groups.Join(i, j);
            reached[i] = reached[j] = true;
        }
    }
    std::vector<bool> groupHeld(model.nodes.size(), false);
    for (std::size_t n = 0; n < held.size(); ++n) {
        // Filled after the last Join, since a root may change until then and the mark would stay
        // on a node that is no longer one. A single held translation marks the whole group;
        // rotation alone does not.
        groupHeld[groups.Root(n)] = groupHeld[groups.Root(n)] || held[n][0] || held[n][1];
    }
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        // A node without members is its own group and would look like a part without supports. It
        // is told apart here and gets a warning instead of a fault.
        if (!reached[n]) {
            warnings.Add(places.nodes.rows[n], places.nodes.Column("id"),
                         "il nodo " + std::to_string(model.nodes[n].id) +
                             " non e' collegato a nessuna asta");
        } else if (groups.Root(n) == n && !groupHeld[n]) {
            // Only the root of a group comes here, so each loose part is reported once, at its
            // node of smallest index.
            labile(places.nodes.rows[n], places.nodes.Column("id"),
                   "le aste collegate al nodo " + std::to_string(model.nodes[n].id) +
                       " formano una parte senza vincoli ne' molle");
        }
    }
}

} // namespace

void CheckModel(const Model& model, const SourcePlaces& places, FaultList& faults,
                FaultList& warnings) {
    // The two indexes come before the other checks, which look numbers up in them and take a
    // repeated number as reported.
    const IdIndex nodes = IndexOf(
        model.nodes, places.nodes, "id", [](const Node& n) { return n.id; }, "nodo", faults);
    // Built once: the checks of loads look up the members of each.
    const IdIndex members = IndexOf(
        model.members, places.members, "id", [](const Member& m) { return m.id; }, "asta", faults);
    // A row other than 0 means that the section is in the spreadsheet, so the fault can point to
    // it.
    if (places.members.row != 0 && model.members.empty()) {
        faults.Add(places.members.row, 0, "la sezione ASTE non ha aste");
    }
    CheckMembers(model, places, nodes, faults, warnings);
    CheckNodeItems(model, places, nodes, faults);
    CheckMemberLoads(model, places, nodes, members, faults);
    CheckLoadCases(model, places, faults, warnings);
    CheckDesignCombinations(model, places, faults);
    CheckThermalLoads(model, places, members, faults);
    CheckStabilityRequests(model, places, faults);
    CheckNodePlaces(model, places, warnings);
    CheckModuliAgainstLoads(model, places, nodes, members, warnings);
    CheckSeismicInput(model, places, nodes, faults);
    // Without members there is no frame to hold, and each node of a supported model would draw a
    // warning that nothing is connected to it.
    if (!model.members.empty()) {
        CheckSupports(model, places, nodes, faults, warnings);
    }
    // The second row is the one too many, and with more than one row rows[1] exists.
    if (model.units.size() > 1) {
        faults.Add(places.units.rows[1], 0, "la sezione UNITA ha una sola riga");
    }
}

// Needs the numbering of unknowns, so it comes after CheckModel and not within it. What Find
// returns is used as an index without a test for kNone: each member and each nodal load must name
// an existing node.
void CheckLoadsAgainstUnknowns(const Model& model, const SourcePlaces& places,
                               const UnknownNumbering& numbering, FaultList& faults) {
    const IdIndex nodes = IndexItems(model.nodes, [](const Node& n) { return n.id; });
    std::vector<bool> hasMember(model.nodes.size(), false);
    for (const Member& m : model.members) {
        hasMember[nodes.Find(m.nodeI)] = hasMember[nodes.Find(m.nodeJ)] = true;
    }
    for (std::size_t k = 0; k < model.nodalLoads.size(); ++k) {
        const NodalLoad& load = model.nodalLoads[k];
        const std::size_t at = nodes.Find(load.node);
        const std::array<int, 3>& unknowns = numbering.ofNode[at];
        struct LoadComponent {
            const char* name;
            const char* column;
            double value;
        };
        // The order must follow the component numbers from kUx to kRz, because the loop uses one
        // number for this table and for the node's unknowns.
        const LoadComponent components[] = {
            {"Fx", "fx", load.Fx}, {"Fy", "fy", load.Fy}, {"Mz", "mz", load.Mz}};
        for (int c = kUx; c <= kRz; ++c) {
            // A load of 0 asks nothing of the node. A load on a component without stiffness has
            // nothing to resist it, and no displacement could balance it.
            if (components[c].value == 0.0 || unknowns[c] != kNoStiffness) {
                continue;
            }
            const std::string node = "il nodo " + std::to_string(load.node);
            // A node that members reach but that has no stiffness in rotation has a hinge at every
            // member end, so the message can say so. On a node with two such members, Mz = 5 gets
            // this text; a node that no member reaches gets the general one.
            faults.Add(places.nodalLoads.rows[k], places.nodalLoads.Column(components[c].column),
                       c == kRz && hasMember[at]
                           ? node + " ha una cerniera in ogni asta che vi arriva: non puo' "
                                    "portare il momento Mz"
                           : node +
                                 " non e' trattenuto da aste ne' molle in quella direzione: "
                                 "non puo' portare " +
                                 components[c].name);
        }
    }
}

} // namespace orv::model
