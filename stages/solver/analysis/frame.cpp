/*
 * Turns the user's model into the Frame the analysis computes with, where items refer to one
 * another by position, and throws a ModelError for input it cannot use. BuildFrame passes one
 * Frame and one Positions through a chain of steps; Positions maps the model's numbers and names
 * to indices as the vectors fill. The order of the steps matters: members look up nodes, load
 * cases are sized by the members, loads look up cases, and settlements and the numbering of the
 * unknowns are checked against the supports. Loads are turned into local axes on the way, and
 * those along a member are summed in its case's SpanLoad.
 */
#include "solver/analysis/frame.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "model/id_index.h"
#include "model/member_length.h"
#include "solver/analysis/combinations_ntc.h"
#include "solver/analysis/mass_matrix.h"

namespace orv::solver {

// The component must be 0, 1 or 2: it indexes the table unchecked.
const char* ComponentName(int component) {
    static const char* const kNames[3] = {"ux", "uy", "rz"};
    return kNames[component];
}

// Node i's three components come first, then node j's, the same order as the Vector6 of end values
// and end forces, so entry a of one belongs to entry a of the other.
std::array<int, 6> Frame::MemberEquations(const FrameMember& m) const {
    const FrameNode& i = nodes[m.nodeI];
    const FrameNode& j = nodes[m.nodeJ];
    return {i.equation[0], i.equation[1], i.equation[2],
            j.equation[0], j.equation[1], j.equation[2]};
}

Frame::Bounds Frame::NodeBounds() const {
    Bounds b;
    // Without nodes the bounds stay zero. Otherwise they start from the first node and not from
    // zero, or a frame far from the origin would be stretched to include it.
    if (nodes.empty()) {
        return b;
    }
    b.xMin = b.xMax = nodes[0].x;
    b.yMin = b.yMax = nodes[0].y;
    for (const FrameNode& n : nodes) {
        b.xMin = std::min(b.xMin, n.x);
        b.xMax = std::max(b.xMax, n.x);
        b.yMin = std::min(b.yMin, n.y);
        b.yMax = std::max(b.yMax, n.y);
    }
    return b;
}

// Nodes at (2, 0), (8, 0) and (8, 3) give max(6, 3) = 6. A single node gives 0, so a caller that
// divides by the size has to guard against it, as Reach does.
double Frame::Size() const {
    const Bounds b = NodeBounds();
    return std::max(b.xMax - b.xMin, b.yMax - b.yMin);
}

namespace {

std::string Text(int value) {
    return std::to_string(value);
}

// Messages name the item at fault through a `where` that gives its description; it is put
// together only for a fault, not for each of the model's thousands of items.
template <typename Where> void RequireFinite(double value, const Where& where) {
    // Refuses NaN as well as both infinities. Comparisons with NaN are false, so a later range
    // check such as a < 0 would let it through.
    if (!std::isfinite(value)) {
        throw ModelError(where() + ": valore non finito.");
    }
}

// The frame's nodes, members and load cases by the numbers and names the model gives them.
struct Positions {
    // AddNodes, AddMembers and AddCases fill these before the first lookup that needs them. A
    // failed lookup throws with the asking item's description in front, so callers can use the
    // result as an index without a test.
    model::IdIndex nodes;
    model::IdIndex members;
    std::unordered_map<std::string, int> cases;

    template <typename Where> int Node(int id, const Where& where) const {
        const std::size_t found = nodes.Find(id);
        if (found == model::IdIndex::kNone) {
            throw ModelError(where() + ": il nodo " + Text(id) + " non esiste.");
        }
        return static_cast<int>(found);
    }
    template <typename Where> int Member(int id, const Where& where) const {
        const std::size_t found = members.Find(id);
        if (found == model::IdIndex::kNone) {
            throw ModelError(where() + ": l'asta " + Text(id) + " non esiste.");
        }
        return static_cast<int>(found);
    }
    template <typename Where> int Case(const std::string& name, const Where& where) const {
        const auto found = cases.find(name);
        if (found == cases.end()) {
            throw ModelError(where() + ": il caso di carico \"" + name + "\" non esiste.");
        }
        return found->second;
    }
};

void AddNodes(const model::Model& model, Frame& frame, Positions& at) {
    at.nodes = model::IdIndex(model.nodes, [](const model::Node& n) { return n.id; });
    frame.nodes.reserve(model.nodes.size());
    for (const model::Node& n : model.nodes) {
        const auto where = [&n] { return "Nodo " + Text(n.id); };
        RequireFinite(n.x, where);
        RequireFinite(n.y, where);
        // Add answers with the offered position when the number is new; another answer means that
        // the number is already taken.
        if (at.nodes.Add(n.id, frame.nodes.size()) != frame.nodes.size()) {
            throw ModelError(where() + ": numero ripetuto.");
        }
        FrameNode node;
        node.id = n.id;
        node.x = n.x;
        node.y = n.y;
        frame.nodes.push_back(node);
    }
}

void AddMembers(const model::Model& model, Frame& frame, Positions& at) {
    // These maps point into the model, which outlives them. When two materials share a number the
    // later one replaces the earlier, and the same holds for sections.
    std::unordered_map<int, const model::Material*> materials;
    for (const model::Material& m : model.materials) {
        materials[m.id] = &m;
    }
    std::unordered_map<int, const model::Section*> sections;
    for (const model::Section& s : model.sections) {
        sections[s.id] = &s;
    }
    at.members = model::IdIndex(model.members, [](const model::Member& m) { return m.id; });
    frame.members.reserve(model.members.size());
    for (const model::Member& m : model.members) {
        const auto where = [&m] { return "Asta " + Text(m.id); };
        if (at.members.Add(m.id, frame.members.size()) != frame.members.size()) {
            throw ModelError(where() + ": numero ripetuto.");
        }
        const auto material = materials.find(m.material);
        if (material == materials.end()) {
            throw ModelError(where() + ": il materiale " + Text(m.material) + " non esiste.");
        }
        const auto section = sections.find(m.section);
        if (section == sections.end()) {
            throw ModelError(where() + ": la sezione " + Text(m.section) + " non esiste.");
        }
        const model::Material& mat = *material->second;
        const model::Section& sec = *section->second;
        FrameMember member;
        member.id = m.id;
        member.nodeI = at.Node(m.nodeI, where);
        member.nodeJ = at.Node(m.nodeJ, where);
        // AddNodes has finished by now, so the vector no longer grows and these references stay
        // valid.
        const FrameNode& i = frame.nodes[member.nodeI];
        const FrameNode& j = frame.nodes[member.nodeJ];
        const double dx = j.x - i.x;
        const double dy = j.y - i.y;
        const double length = model::MemberLength(dx, dy);
        // The length is judged before the direction cosines divide by it and before it enters the
        // element's properties.
        switch (model::JudgeMemberLength({i.x, i.y, j.x, j.y}, length)) {
        case model::MemberLengthVerdict::kCoincident:
            throw ModelError(where() + ": lunghezza nulla (nodi coincidenti).");
        case model::MemberLengthVerdict::kTooShort:
            throw ModelError(where() + ": lunghezza troppo piccola per il calcolo.");
        case model::MemberLengthVerdict::kSound:
            break;
        }
        // Written as !(x > 0) so that NaN is refused together with zero and negative values;
        // isfinite then catches infinity.
        if (!(mat.E > 0.0) || !(sec.A > 0.0) || !(sec.I > 0.0) || !std::isfinite(mat.E) ||
            !std::isfinite(sec.A) || !std::isfinite(sec.I)) {
            throw ModelError(where() + ": E, A e I devono essere positivi e finiti.");
        }
        // As = 0 asks for a member without shear deformation: its compliance becomes 0 and G is
        // not examined. Any other As, NaN included, must pass the check together with G.
        const bool shear = sec.As != 0.0;
        if (shear && (!(sec.As > 0.0) || !(mat.G > 0.0) || !std::isfinite(sec.As) ||
                      !std::isfinite(mat.G))) {
            throw ModelError(where() +
                             ": con l'area a taglio As servono As e G positivi e finiti.");
        }
        RequireFinite(mat.gamma, where);
        // From (0, 0) to (3, 4) the length is 5, so c = 0.6 and s = 0.8. Swapping nodes i and j
        // turns the local axes round and with them the sign of loads given in local directions.
        member.c = dx / length;
        member.s = dy / length;
        member.weight = mat.gamma * sec.A;
        member.properties.length = length;
        member.properties.EA = mat.E * sec.A;
        member.properties.EI = mat.E * sec.I;
        member.properties.shearCompliance = shear ? 1.0 / (mat.G * sec.As) : 0.0;
        member.properties.hingeI = m.hingeI;
        member.properties.hingeJ = m.hingeJ;
        frame.members.push_back(member);
    }
}

void AddSupports(const model::Model& model, Frame& frame, const Positions& at) {
    for (const model::Restraint& r : model.restraints) {
        // The description carries no node number because the message of the failed lookup already
        // states it.
        FrameNode& node = frame.nodes[at.Node(r.node, [] { return std::string("Vincolo"); })];
        // Restraints on the same node join: one holding ux and another holding uy leave both held,
        // and a later entry cannot release what an earlier one holds.
        node.restrained[kUx] = node.restrained[kUx] || r.ux;
        node.restrained[kUy] = node.restrained[kUy] || r.uy;
        node.restrained[kRz] = node.restrained[kRz] || r.rz;
    }
    for (const model::Spring& s : model.springs) {
        const auto where = [&s] { return "Molla al nodo " + Text(s.node); };
        FrameNode& node = frame.nodes[at.Node(s.node, [] { return std::string("Molla"); })];
        const double k[3] = {s.kx, s.ky, s.kr};
        for (int c = 0; c < 3; ++c) {
            RequireFinite(k[c], where);
            if (k[c] < 0.0) {
                throw ModelError(where() + ": rigidezza negativa.");
            }
            // Springs on the same node act in parallel: stiffnesses of 100 and 50 along X give
            // 150.
            node.spring[c] += k[c];
        }
    }
}

// The load cases by name, in the model's order, each with no load yet.
void AddCases(const model::Model& model, Frame& frame, Positions& at) {
    for (const std::string& name : model.loadCases) {
        // The index is taken before the case is appended, so it equals the case's position. A
        // repeated name finds its entry already there and adds no second case.
        if (at.cases.emplace(name, static_cast<int>(frame.cases.size())).second) {
            LoadCase c;
            c.name = name;
            // One span per member, so that the loads can index it by member position; AddMembers
            // must therefore have run.
            c.span.resize(frame.members.size());
            frame.cases.push_back(std::move(c));
        }
    }
}

void AddNodalLoads(const model::Model& model, Frame& frame, const Positions& at) {
    for (const model::NodalLoad& l : model.nodalLoads) {
        const auto where = [&l] { return "Carico nodale al nodo " + Text(l.node); };
        LoadCase& c = frame.cases[at.Case(l.loadCase, where)];
        const double value[3] = {l.Fx, l.Fy, l.Mz};
        NodeLoad load{at.Node(l.node, where), {}};
        for (int k = 0; k < 3; ++k) {
            RequireFinite(value[k], where);
            load.value[k] = value[k];
        }
        // Several loads on one node stay separate entries; they add up when the right-hand side
        // and the node balance are formed.
        c.nodal.push_back(load);
    }
}

void AddSettlements(const model::Model& model, Frame& frame, const Positions& at) {
    for (const model::Settlement& l : model.settlements) {
        const auto where = [&l] { return "Cedimento al nodo " + Text(l.node); };
        LoadCase& c = frame.cases[at.Case(l.loadCase, where)];
        NodeLoad load{at.Node(l.node, where), {}};
        const double value[3] = {l.ux, l.uy, l.rz};
        for (int k = 0; k < 3; ++k) {
            RequireFinite(value[k], where);
            // A zero is accepted on a free component, so a settlement can leave unused components
            // at zero. A nonzero value there would load the members as if imposed, and the
            // solution would then overwrite it.
            if (value[k] != 0.0 && !frame.nodes[load.node].restrained[k]) {
                throw ModelError(where() + ": cedimento " + ComponentName(k) +
                                 " su una componente non vincolata.");
            }
            load.value[k] = value[k];
        }
        c.settlements.push_back(load);
    }
}

void AddMemberLoad(const model::MemberLoad& l, Frame& frame, const Positions& at) {
    const auto where = [&l] { return "Carico sull'asta " + Text(l.member); };
    LoadCase& c = frame.cases[at.Case(l.loadCase, where)];
    const int m = at.Member(l.member, where);
    const FrameMember& member = frame.members[m];
    RequireFinite(l.qi, where);
    RequireFinite(l.qj, where);
    RequireFinite(l.a, where);
    // Local components of a unit load in the given direction.
    double ux = 0.0;
    double uy = 0.0;
    switch (l.direction) {
    case model::LoadDirection::kLocalY:
        uy = 1.0;
        break;
    case model::LoadDirection::kLocalX:
        ux = 1.0;
        break;
    case model::LoadDirection::kGlobalX:
        ux = member.c;
        uy = -member.s;
        break;
    // On a column going up, c = 0 and s = 1, so a load of -10 along global Y has the local
    // components -10 and 0: it is purely axial. On a horizontal member it is purely transverse.
    case model::LoadDirection::kGlobalY:
        ux = member.s;
        uy = member.c;
        break;
    }
    SpanLoad& span = c.span[m];
    // Linear loads add up to a linear load, so summing the values at the two ends is enough
    // however many loads the member carries. The distance a plays no part here.
    if (l.kind == model::MemberLoadKind::kDistributed) {
        span.pxI += ux * l.qi;
        span.pxJ += ux * l.qj;
        span.pyI += uy * l.qi;
        span.pyJ += uy * l.qj;
        return;
    }
    // Both ends are allowed, so a = 0 and a = length are valid positions.
    if (l.a < 0.0 || l.a > member.properties.length) {
        throw ModelError(where() + ": la distanza a del carico e' fuori dall'asta.");
    }
    // A couple about the axis normal to the plane is the same in local and global axes, so the
    // direction is ignored. Concentrated loads take their magnitude from qi, and qj is not used.
    if (l.kind == model::MemberLoadKind::kCouple) {
        span.points.push_back({l.a, 0.0, 0.0, l.qi});
    } else {
        span.points.push_back({l.a, ux * l.qi, uy * l.qi, 0.0});
    }
}

void AddSelfWeights(const model::Model& model, Frame& frame, const Positions& at) {
    const auto where = [] { return std::string("Peso proprio"); };
    for (const model::SelfWeight& w : model.selfWeights) {
        LoadCase& c = frame.cases[at.Case(w.loadCase, where)];
        RequireFinite(w.factor, where);
        for (std::size_t m = 0; m < frame.members.size(); ++m) {
            const FrameMember& member = frame.members[m];
            const double q = -member.weight * w.factor; // along global Y
            if (q == 0.0) {
                continue;
            }
            // The weight is uniform, so both ends get the same value. With a weight of 5 and a
            // factor of 1, q = -5: a horizontal member gets -5 across, a column going up -5 along
            // its axis.
            SpanLoad& span = c.span[m];
            span.pxI += member.s * q;
            span.pxJ += member.s * q;
            span.pyI += member.c * q;
            span.pyJ += member.c * q;
        }
    }
}

// A change of temperature: the free strain alfa dTu and the free curvature -alfa dTm / h (the
// warmer face on positive y lengthens, so the member bends away from it).
void AddThermalLoads(const model::Model& model, Frame& frame, const Positions& at) {
    std::unordered_map<int, double> alfa;
    for (const model::Material& m : model.materials) {
        alfa[m.id] = m.alfa;
    }
    std::unordered_map<int, double> depth;
    for (const model::Section& s : model.sections) {
        depth[s.id] = s.h;
    }
    for (const model::ThermalLoad& l : model.thermalLoads) {
        const auto where = [&l] { return "Carico termico sull'asta " + Text(l.member); };
        LoadCase& c = frame.cases[at.Case(l.loadCase, where)];
        const int m = at.Member(l.member, where);
        // AddMembers appends one frame member per model member or throws, so a position in the
        // frame is also the position in the model. The member's material and section were found
        // there too, so the two lookups below meet existing entries.
        const model::Member& member = model.members[static_cast<std::size_t>(m)];
        const double a = alfa[member.material];
        const double h = depth[member.section];
        RequireFinite(l.dTu, where);
        RequireFinite(l.dTm, where);
        // The depth is needed just for a difference between the faces: a uniform change alone
        // works with a section that has no h.
        if (a == 0.0 || (l.dTm != 0.0 && !(h > 0.0))) {
            throw ModelError(where() + ": servono alfa del materiale e h della sezione.");
        }
        // With alfa = 0.00001, dTu = 20 adds a strain of 0.0002. With h = 0.5, dTm = 10 subtracts
        // a curvature of 0.0002. Repeated loads on the member add up.
        c.span[m].strain += a * l.dTu;
        if (l.dTm != 0.0) {
            c.span[m].curvature -= a * l.dTm / h;
        }
    }
}

void AddCombinations(const model::Model& model, Frame& frame, const Positions& at) {
    std::unordered_map<std::string, int> index;
    for (const model::CombinationTerm& t : model.combinations) {
        const auto where = [&t] { return "Combinazione \"" + t.combination + "\""; };
        RequireFinite(t.coefficient, where);
        // Terms of one combination need not be adjacent in the model. The first term with a new
        // name creates the combination, later ones find it, and the combinations keep the order of
        // first appearance.
        auto [found, added] =
            index.emplace(t.combination, static_cast<int>(frame.combinations.size()));
        if (added) {
            frame.combinations.push_back({t.combination, {}});
        }
        frame.combinations[found->second].terms.push_back(
            {at.Case(t.loadCase, where), t.coefficient});
    }
}

// The numbering must fit the model: restrained exactly where a support is, and each unknown
// number used once.
void TakeNumbering(const model::UnknownNumbering& numbering, Frame& frame) {
    if (numbering.ofNode.size() != frame.nodes.size()) {
        throw ModelError("La numerazione delle incognite non corrisponde ai nodi.");
    }
    // With a count of zero or less the vector is empty, and it is never read: the test e <
    // numbering.count fails first. That order of tests also guards used[e] against numbers out of
    // range.
    std::vector<bool> used(numbering.count > 0 ? numbering.count : 0, false);
    for (std::size_t n = 0; n < frame.nodes.size(); ++n) {
        FrameNode& node = frame.nodes[n];
        for (int c = 0; c < 3; ++c) {
            const int e = numbering.ofNode[n][c];
            // A number used twice would merge two independent displacements into one: with a count
            // of 2, a second component numbered 1 is refused because used[1] is already set.
            const bool fits = e == kRestrained  ? node.restrained[c]
                              : e == kUndefined ? !node.restrained[c]
                                                : !node.restrained[c] && e >= 0 &&
                                                      e < numbering.count && !used[e];
            if (!fits) {
                throw ModelError("La numerazione delle incognite non corrisponde al nodo " +
                                 Text(node.id) + ".");
            }
            if (e >= 0) {
                used[e] = true;
            }
            node.equation[c] = e;
        }
    }
    frame.unknowns = numbering.count;
}

} // namespace

Frame BuildFrame(const model::Model& model, const model::UnknownNumbering& numbering) {
    Frame frame;
    frame.dialect = model.dialect;
    // Needed just during the build; the finished frame refers to its items by position.
    Positions at;
    AddNodes(model, frame, at);
    AddMembers(model, frame, at);
    AddSupports(model, frame, at);
    AddCases(model, frame, at);
    AddNodalLoads(model, frame, at);
    AddSettlements(model, frame, at);
    for (const model::MemberLoad& l : model.memberLoads) {
        AddMemberLoad(l, frame, at);
    }
    AddSelfWeights(model, frame, at);
    AddThermalLoads(model, frame, at);
    AddCombinations(model, frame, at);
    frame.spectra = model.spectra;
    AddDesignCombinations(model, frame);
    TakeNumbering(numbering, frame);
    // An empty result makes the analysis skip the modes and the response spectra.
    frame.masses = LumpedMasses(model, frame);
    return frame;
}

} // namespace orv::solver
