/*
 * Turns gravity loads into lumped nodal masses. Each mass case is looked up by name among the
 * frame's cases, its downward loads are gathered per node as weights, and these become mass
 * through g and the case's factor. Masses placed directly at nodes are added afterwards, and the
 * sign check runs last, on the sums.
 */
#include "solver/analysis/mass_matrix.h"

#include <string>
#include <unordered_map>

#include "model/design_actions.h"

namespace orv::solver {

namespace {

// The weight each node takes from the loads of one case: downward forces are positive.
std::vector<double> NodeWeights(const Frame& frame, const LoadCase& c) {
    std::vector<double> weight(frame.nodes.size(), 0.0);
    for (const NodeLoad& l : c.nodal) {
        weight[l.node] -= l.value[kUy];
    }
    for (std::size_t n = 0; n < frame.members.size(); ++n) {
        if (c.span[n].empty()) {
            continue;
        }
        const FrameMember& m = frame.members[n];
        const double length = m.properties.length;
        const LoadMoments moments = MomentsOf(c.span[n], length);
        // The load's global Y component, in all and as moment about the i end.
        const double total = m.s * moments.axial[0] + m.c * moments.transverse[0];
        const double first = m.s * moments.axial[1] + m.c * moments.transverse[1];
        // Lever rule about the i end: with length 4 and a total of -10 acting 1 from i, first is
        // -10 and atJ -2.5, so j gains a weight of 2.5 and i 7.5.
        const double atJ = first / length;
        weight[m.nodeI] -= total - atJ;
        weight[m.nodeJ] -= atJ;
    }
    return weight;
}

} // namespace

std::vector<std::array<double, 3>> LumpedMasses(const model::Model& model, const Frame& frame) {
    const std::vector<model::MassCase> massCases = model::SeismicMassCases(model);
    if (massCases.empty() && model.nodalMasses.empty()) {
        return {};
    }
    // One g serves every mass case: the first spectrum's, or 9.81 when the model has no spectra.
    const double g = model.spectra.empty() ? 9.81 : model.spectra.front().g;
    std::vector<std::array<double, 3>> mass(frame.nodes.size(), {0.0, 0.0, 0.0});
    std::unordered_map<std::string, const LoadCase*> cases;
    for (const LoadCase& c : frame.cases) {
        // With duplicate names emplace keeps the first case. The pointers stay valid because frame
        // is not modified here.
        cases.emplace(c.name, &c);
    }
    for (const model::MassCase& mc : massCases) {
        const auto found = cases.find(mc.loadCase);
        if (found == cases.end()) {
            throw ModelError("Masse: il caso \"" + mc.loadCase + "\" non esiste.");
        }
        const std::vector<double> weight = NodeWeights(frame, *found->second);
        for (std::size_t n = 0; n < weight.size(); ++n) {
            mass[n][kUx] += weight[n] / g * mc.factor;
            mass[n][kUy] += weight[n] / g * mc.factor;
        }
    }
    std::unordered_map<int, std::size_t> position;
    for (std::size_t n = 0; n < frame.nodes.size(); ++n) {
        position.emplace(frame.nodes[n].id, n);
    }
    for (const model::NodalMass& nm : model.nodalMasses) {
        const auto found = position.find(nm.node);
        if (found == position.end()) {
            throw ModelError("Massa al nodo " + std::to_string(nm.node) + ": il nodo non esiste.");
        }
        std::array<double, 3>& m = mass[found->second];
        m[kUx] += nm.m;
        m[kUy] += nm.m;
        // Rotational inertia comes only from placed masses; the load cases add none.
        m[kRz] += nm.J;
    }
    for (std::size_t n = 0; n < mass.size(); ++n) {
        // Testing X covers Y too, since both receive the same additions. A placed mass can offset
        // an upward load before this point.
        if (mass[n][kUx] < 0.0) {
            throw ModelError("Nodo " + std::to_string(frame.nodes[n].id) +
                             ": i carichi dei casi delle masse vi danno una massa negativa "
                             "(carichi rivolti verso l'alto).");
        }
    }
    return mass;
}

} // namespace orv::solver
