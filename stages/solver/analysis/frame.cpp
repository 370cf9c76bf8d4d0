#include "solver/analysis/frame.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "model/id_index.h"
#include "model/member_length.h"

namespace orv::solver {

const char* ComponentName(int component) {
    static const char* const kNames[3] = {"ux", "uy", "rz"};
    return kNames[component];
}

std::array<int, 6> Frame::MemberEquations(const FrameMember& m) const {
    const FrameNode& i = nodes[m.nodeI];
    const FrameNode& j = nodes[m.nodeJ];
    return {i.equation[0], i.equation[1], i.equation[2],
            j.equation[0], j.equation[1], j.equation[2]};
}

double Frame::Size() const {
    if (nodes.empty()) {
        return 0.0;
    }
    double xMin = nodes[0].x, xMax = nodes[0].x, yMin = nodes[0].y, yMax = nodes[0].y;
    for (const FrameNode& n : nodes) {
        xMin = std::min(xMin, n.x);
        xMax = std::max(xMax, n.x);
        yMin = std::min(yMin, n.y);
        yMax = std::max(yMax, n.y);
    }
    return std::max(xMax - xMin, yMax - yMin);
}

namespace {

std::string Text(int value) {
    return std::to_string(value);
}

class Builder {
  public:
    Builder(const model::Model& model, const model::UnknownNumbering& numbering)
        : model_(model), numbering_(numbering) {}

    Frame Build() {
        frame_.dialect = model_.dialect;
        AddNodes();
        AddMembers();
        AddSupports();
        AddCases();
        AddCombinations();
        Number();
        return std::move(frame_);
    }

  private:
    int NodeAt(int id, const std::string& where) const {
        const std::size_t found = nodeIndex_.Find(id);
        if (found == model::IdIndex::kNone) {
            throw ModelError(where + ": il nodo " + Text(id) + " non esiste.");
        }
        return static_cast<int>(found);
    }

    int MemberAt(int id, const std::string& where) const {
        const std::size_t found = memberIndex_.Find(id);
        if (found == model::IdIndex::kNone) {
            throw ModelError(where + ": l'asta " + Text(id) + " non esiste.");
        }
        return static_cast<int>(found);
    }

    int CaseAt(const std::string& name, const std::string& where) const {
        const auto found = caseIndex_.find(name);
        if (found == caseIndex_.end()) {
            throw ModelError(where + ": il caso di carico \"" + name + "\" non esiste.");
        }
        return found->second;
    }

    static void RequireFinite(double value, const std::string& what) {
        if (!std::isfinite(value)) {
            throw ModelError(what + ": valore non finito.");
        }
    }

    void AddNodes() {
        nodeIndex_ = model::IdIndex(model_.nodes, [](const model::Node& n) { return n.id; });
        frame_.nodes.reserve(model_.nodes.size());
        for (const model::Node& n : model_.nodes) {
            const std::string where = "Nodo " + Text(n.id);
            RequireFinite(n.x, where);
            RequireFinite(n.y, where);
            if (nodeIndex_.Add(n.id, frame_.nodes.size()) != frame_.nodes.size()) {
                throw ModelError(where + ": numero ripetuto.");
            }
            FrameNode node;
            node.id = n.id;
            node.x = n.x;
            node.y = n.y;
            frame_.nodes.push_back(node);
        }
    }

    void AddMembers() {
        std::unordered_map<int, const model::Material*> materials;
        for (const model::Material& m : model_.materials) {
            materials[m.id] = &m;
        }
        std::unordered_map<int, const model::Section*> sections;
        for (const model::Section& s : model_.sections) {
            sections[s.id] = &s;
        }
        memberIndex_ = model::IdIndex(model_.members, [](const model::Member& m) { return m.id; });
        frame_.members.reserve(model_.members.size());
        for (const model::Member& m : model_.members) {
            const std::string where = "Asta " + Text(m.id);
            if (memberIndex_.Add(m.id, frame_.members.size()) != frame_.members.size()) {
                throw ModelError(where + ": numero ripetuto.");
            }
            const auto material = materials.find(m.material);
            if (material == materials.end()) {
                throw ModelError(where + ": il materiale " + Text(m.material) + " non esiste.");
            }
            const auto section = sections.find(m.section);
            if (section == sections.end()) {
                throw ModelError(where + ": la sezione " + Text(m.section) + " non esiste.");
            }
            const model::Material& mat = *material->second;
            const model::Section& sec = *section->second;
            FrameMember member;
            member.id = m.id;
            member.nodeI = NodeAt(m.nodeI, where);
            member.nodeJ = NodeAt(m.nodeJ, where);
            const FrameNode& i = frame_.nodes[member.nodeI];
            const FrameNode& j = frame_.nodes[member.nodeJ];
            const double dx = j.x - i.x;
            const double dy = j.y - i.y;
            const double length = model::MemberLength(dx, dy);
            switch (model::JudgeMemberLength({i.x, i.y, j.x, j.y}, length)) {
            case model::MemberLengthVerdict::kCoincident:
                throw ModelError(where + ": lunghezza nulla (nodi coincidenti).");
            case model::MemberLengthVerdict::kTooShort:
                throw ModelError(where + ": lunghezza troppo piccola per il calcolo.");
            case model::MemberLengthVerdict::kSound:
                break;
            }
            if (!(mat.E > 0.0) || !(sec.A > 0.0) || !(sec.I > 0.0) || !std::isfinite(mat.E) ||
                !std::isfinite(sec.A) || !std::isfinite(sec.I)) {
                throw ModelError(where + ": E, A e I devono essere positivi e finiti.");
            }
            const bool shear = sec.As != 0.0;
            if (shear && (!(sec.As > 0.0) || !(mat.G > 0.0) || !std::isfinite(sec.As) ||
                          !std::isfinite(mat.G))) {
                throw ModelError(where +
                                 ": con l'area a taglio As servono As e G positivi e finiti.");
            }
            RequireFinite(mat.gamma, where);
            member.c = dx / length;
            member.s = dy / length;
            member.weight = mat.gamma * sec.A;
            member.properties.length = length;
            member.properties.EA = mat.E * sec.A;
            member.properties.EI = mat.E * sec.I;
            member.properties.shearCompliance = shear ? 1.0 / (mat.G * sec.As) : 0.0;
            member.properties.hingeI = m.hingeI;
            member.properties.hingeJ = m.hingeJ;
            frame_.members.push_back(member);
        }
    }

    void AddSupports() {
        for (const model::Restraint& r : model_.restraints) {
            FrameNode& node = frame_.nodes[NodeAt(r.node, "Vincolo")];
            node.restrained[kUx] = node.restrained[kUx] || r.ux;
            node.restrained[kUy] = node.restrained[kUy] || r.uy;
            node.restrained[kRz] = node.restrained[kRz] || r.rz;
        }
        for (const model::Spring& s : model_.springs) {
            const std::string where = "Molla al nodo " + Text(s.node);
            FrameNode& node = frame_.nodes[NodeAt(s.node, "Molla")];
            const double k[3] = {s.kx, s.ky, s.kr};
            for (int c = 0; c < 3; ++c) {
                RequireFinite(k[c], where);
                if (k[c] < 0.0) {
                    throw ModelError(where + ": rigidezza negativa.");
                }
                node.spring[c] += k[c];
            }
        }
    }

    void AddCases() {
        for (const std::string& name : model_.loadCases) {
            if (caseIndex_.emplace(name, static_cast<int>(frame_.cases.size())).second) {
                LoadCase c;
                c.name = name;
                c.span.resize(frame_.members.size());
                frame_.cases.push_back(std::move(c));
            }
        }
        for (const model::NodalLoad& l : model_.nodalLoads) {
            const std::string where = "Carico nodale al nodo " + Text(l.node);
            LoadCase& c = frame_.cases[CaseAt(l.loadCase, where)];
            const double value[3] = {l.Fx, l.Fy, l.Mz};
            NodeLoad load{NodeAt(l.node, where), {}};
            for (int k = 0; k < 3; ++k) {
                RequireFinite(value[k], where);
                load.value[k] = value[k];
            }
            c.nodal.push_back(load);
        }
        for (const model::Settlement& l : model_.settlements) {
            const std::string where = "Cedimento al nodo " + Text(l.node);
            LoadCase& c = frame_.cases[CaseAt(l.loadCase, where)];
            NodeLoad load{NodeAt(l.node, where), {}};
            const double value[3] = {l.ux, l.uy, l.rz};
            for (int k = 0; k < 3; ++k) {
                RequireFinite(value[k], where);
                if (value[k] != 0.0 && !frame_.nodes[load.node].restrained[k]) {
                    throw ModelError(where + ": cedimento " + ComponentName(k) +
                                     " su una componente non vincolata.");
                }
                load.value[k] = value[k];
            }
            c.settlements.push_back(load);
        }
        for (const model::MemberLoad& l : model_.memberLoads) {
            AddMemberLoad(l);
        }
        for (const model::SelfWeight& w : model_.selfWeights) {
            LoadCase& c = frame_.cases[CaseAt(w.loadCase, "Peso proprio")];
            RequireFinite(w.factor, "Peso proprio");
            for (std::size_t m = 0; m < frame_.members.size(); ++m) {
                const FrameMember& member = frame_.members[m];
                const double q = -member.weight * w.factor; // along global Y
                if (q == 0.0) {
                    continue;
                }
                SpanLoad& span = c.span[m];
                span.pxI += member.s * q;
                span.pxJ += member.s * q;
                span.pyI += member.c * q;
                span.pyJ += member.c * q;
            }
        }
    }

    void AddMemberLoad(const model::MemberLoad& l) {
        const std::string where = "Carico sull'asta " + Text(l.member);
        LoadCase& c = frame_.cases[CaseAt(l.loadCase, where)];
        const int m = MemberAt(l.member, where);
        const FrameMember& member = frame_.members[m];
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
        case model::LoadDirection::kGlobalY:
            ux = member.s;
            uy = member.c;
            break;
        }
        SpanLoad& span = c.span[m];
        if (l.kind == model::MemberLoadKind::kDistributed) {
            span.pxI += ux * l.qi;
            span.pxJ += ux * l.qj;
            span.pyI += uy * l.qi;
            span.pyJ += uy * l.qj;
            return;
        }
        if (l.a < 0.0 || l.a > member.properties.length) {
            throw ModelError(where + ": la distanza a del carico concentrato e' fuori dall'asta.");
        }
        span.points.push_back({l.a, ux * l.qi, uy * l.qi});
    }

    void AddCombinations() {
        std::unordered_map<std::string, int> index;
        for (const model::CombinationTerm& t : model_.combinations) {
            const std::string where = "Combinazione \"" + t.combination + "\"";
            RequireFinite(t.coefficient, where);
            auto [found, added] =
                index.emplace(t.combination, static_cast<int>(frame_.combinations.size()));
            if (added) {
                frame_.combinations.push_back({t.combination, {}});
            }
            frame_.combinations[found->second].terms.push_back(
                {CaseAt(t.loadCase, where), t.coefficient});
        }
    }

    // The numbering must fit the model: restrained exactly where a support is, and each
    // unknown number used once.
    void Number() {
        if (numbering_.ofNode.size() != frame_.nodes.size()) {
            throw ModelError("La numerazione delle incognite non corrisponde ai nodi.");
        }
        std::vector<bool> used(numbering_.count > 0 ? numbering_.count : 0, false);
        for (std::size_t n = 0; n < frame_.nodes.size(); ++n) {
            FrameNode& node = frame_.nodes[n];
            for (int c = 0; c < 3; ++c) {
                const int e = numbering_.ofNode[n][c];
                const bool fits = e == kRestrained  ? node.restrained[c]
                                  : e == kUndefined ? !node.restrained[c]
                                                    : !node.restrained[c] && e >= 0 &&
                                                          e < numbering_.count && !used[e];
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
        frame_.unknowns = numbering_.count;
    }

    const model::Model& model_;
    const model::UnknownNumbering& numbering_;
    Frame frame_;
    model::IdIndex nodeIndex_;
    model::IdIndex memberIndex_;
    std::unordered_map<std::string, int> caseIndex_;
};

} // namespace

Frame BuildFrame(const model::Model& model, const model::UnknownNumbering& numbering) {
    return Builder(model, numbering).Build();
}

} // namespace orv::solver
