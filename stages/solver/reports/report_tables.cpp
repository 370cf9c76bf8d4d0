/*
 * Gathers, for each load state, the end actions and extremes of the members together with the
 * largest magnitudes of translation, rotation, force and moment. Values are stored as computed;
 * the noise floors are complete only once a state's last member has been seen, so cleaning against
 * them has to wait until then. AllFinite then checks both the analysis and the tables made from
 * it.
 */
#include "solver/reports/report_tables.h"

#include <cmath>

namespace orv::solver {

namespace {

void SeeActions(StateTable& t, const Actions& a) {
    t.force.See(a.N);
    t.force.See(a.T);
    t.moment.See(a.M);
}

} // namespace

std::vector<StateTable> Tabulate(const Analysis& analysis, const Progress& progress) {
    const Frame& frame = analysis.frame;
    std::vector<StateTable> tables(analysis.states.size());
    const std::size_t total = analysis.states.size() * frame.members.size();
    std::size_t done = 0;
    int reported = 0;
    for (std::size_t s = 0; s < analysis.states.size(); ++s) {
        const LoadState& state = analysis.states[s];
        StateTable& t = tables[s];
        t.state = s;
        for (std::size_t n = 0; n < frame.nodes.size(); ++n) {
            const auto& u = state.displacements[n];
            t.translation.See(u[kUx]);
            t.translation.See(u[kUy]);
            t.rotation.See(u[kRz]);
            const double length = std::sqrt(u[kUx] * u[kUx] + u[kUy] * u[kUy]);
            // Strictly greater, so of nodes displaced equally the first is kept, and a NaN length
            // is never taken.
            if (length > t.largestDisplacement) {
                t.largestDisplacement = length;
                t.largestNode = n;
            }
            const auto& r = state.reactions[n];
            t.force.See(r[kUx]);
            t.force.See(r[kUy]);
            t.moment.See(r[kRz]);
        }
        t.members.reserve(frame.members.size());
        for (std::size_t m = 0; m < frame.members.size(); ++m) {
            const MemberDiagram diagram(frame.members[m].properties, analysis.LoadOn(s, m),
                                        state.endForces[m]);
            MemberRow& row = t.members.emplace_back();
            row.atI = diagram.AtI();
            row.atJ = diagram.AtJ();
            row.ranges = diagram.Ranges(row.atI, row.atJ);
            SeeActions(t, row.atI);
            SeeActions(t, row.atJ);
            // The extremes can lie inside the member and exceed both end actions, so the floors
            // must see them too. Bending counts as a moment, the other two kinds as forces.
            for (int kind = 0; kind < 3; ++kind) {
                NoiseFloor& floor = kind == kBending ? t.moment : t.force;
                floor.See(row.ranges[kind].max.value);
                floor.See(row.ranges[kind].min.value);
            }
            // The total cannot be zero inside this loop. Progress is reported when a new ten is
            // reached, with the actual figure: three members in one state give 33, 66 and 100.
            const int percent = static_cast<int>(++done * 100 / total);
            if (percent / 10 > reported / 10) {
                reported = percent;
                progress.percent(percent);
            }
        }
    }
    return tables;
}

// The noise floors cannot stand in for this check: See passes over a NaN, since std::max keeps the
// old value, and an infinite largest value would make Clean turn every finite number into zero.
bool AllFinite(const Analysis& analysis, const std::vector<StateTable>& tables) {
    auto finite = [](double v) { return std::isfinite(v); };
    for (const LoadState& state : analysis.states) {
        for (std::size_t n = 0; n < state.displacements.size(); ++n) {
            for (int k = 0; k < 3; ++k) {
                if (!finite(state.displacements[n][k]) || !finite(state.reactions[n][k])) {
                    return false;
                }
            }
        }
        if (!finite(state.residual) || !finite(state.equilibrium.relativeError)) {
            return false;
        }
    }
    for (const StateTable& t : tables) {
        for (const MemberRow& row : t.members) {
            for (const Actions& a : {row.atI, row.atJ}) {
                if (!finite(a.N) || !finite(a.T) || !finite(a.M)) {
                    return false;
                }
            }
            for (const ActionRange& r : row.ranges) {
                if (!finite(r.max.value) || !finite(r.min.value)) {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace orv::solver
