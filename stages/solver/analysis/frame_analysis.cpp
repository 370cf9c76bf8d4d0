#include "solver/analysis/frame_analysis.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <span>

#include "solver/analysis/conditioning.h"
#include "solver/analysis/mechanism.h"
#include "solver/analysis/stiffness.h"

namespace orv::solver {

// Cases and combinations carry their own loads; a state after them names the state whose loads it
// has. With 3 cases and 2 combinations, states 0 to 4 return themselves and state 5 returns its
// loadsOf.
std::size_t Analysis::LoadsOf(std::size_t state) const {
    return state < frame.cases.size() + frame.combinations.size() ? state : states[state].loadsOf;
}

// Built on request and returned by value, since a combination stores no span loads. With 3 cases,
// state 4 reads combinations[1] and sums its cases' loads, each times its coefficient.
SpanLoad Analysis::LoadOn(std::size_t state, std::size_t member) const {
    state = LoadsOf(state);
    if (state < frame.cases.size()) {
        return frame.cases[state].span[member];
    }
    SpanLoad sum;
    for (const CombinationTerm& t : frame.combinations[state - frame.cases.size()].terms) {
        sum.AddScaled(frame.cases[t.loadCase].span[member], t.coefficient);
    }
    return sum;
}

// Uses the state's own displacements, even where its loads come from another state. Node i fills
// entries 0 to 2 and node j 3 to 5 before the rotation into the member's axes.
Vector6 Analysis::LocalDisplacements(std::size_t state, std::size_t member) const {
    const FrameMember& m = frame.members[member];
    const auto& u = states[state].displacements;
    Vector6 global;
    for (int c = 0; c < 3; ++c) {
        global(c) = u[m.nodeI][c];
        global(3 + c) = u[m.nodeJ][c];
    }
    return ToLocal(global, m.c, m.s);
}

namespace {

using Clock = std::chrono::steady_clock;

class Stopwatch {
  public:
    // The record is held by reference and must outlive the stopwatch.
    explicit Stopwatch(SolveRecord& record) : record_(record) {}
    // Each lap runs from the previous one, or from construction for the first, so time spent
    // between two steps counts towards the later one.
    void Lap(const std::string& step) {
        const Clock::time_point now = Clock::now();
        record_.timings.push_back({step, std::chrono::duration<double>(now - last_).count()});
        last_ = now;
    }

  private:
    SolveRecord& record_;
    Clock::time_point last_ = Clock::now();
};

// Reports the percentage of a long loop in steps of ten.
class PercentCounter {
  public:
    PercentCounter(const Progress& progress, std::size_t total)
        : progress_(progress), total_(total) {}
    // The count is the running total, not an increment. With a total of 40, a count of 3 gives 7
    // percent and stays silent, and 4 gives 10 and is reported. A step that crosses several tens
    // reports once.
    void Done(std::size_t count) {
        const int percent = total_ == 0 ? 100 : static_cast<int>(count * 100 / total_);
        if (percent / 10 > reported_ / 10) {
            reported_ = percent;
            progress_.percent(percent);
        }
    }

  private:
    const Progress& progress_;
    std::size_t total_;
    int reported_ = 0;
};

// A load on a component that nothing holds cannot be carried.
void CheckLoadsOnLooseComponents(const Frame& frame) {
    // The right-hand side skips components without an equation, so such a load would otherwise
    // vanish unnoticed. The nodes are gathered over all the cases before throwing, so that one
    // message can name them together.
    std::vector<FreeNode> loose;
    for (const LoadCase& c : frame.cases) {
        for (const NodeLoad& l : c.nodal) {
            FreeNode node{frame.nodes[l.node].id, {false, false, false}};
            for (int k = 0; k < 3; ++k) {
                node.components[k] =
                    l.value[k] != 0.0 && frame.nodes[l.node].equation[k] == kUndefined;
            }
            if (node.components[0] || node.components[1] || node.components[2]) {
                loose.push_back(node);
            }
        }
    }
    if (!loose.empty()) {
        throw MechanismError(std::move(loose), false);
    }
}

// Prescribed displacements of one case, per node (all zero when the case has none).
std::vector<std::array<double, 3>> Prescribed(const Frame& frame, const LoadCase& c) {
    std::vector<std::array<double, 3>> u(frame.nodes.size(), {0.0, 0.0, 0.0});
    for (const NodeLoad& s : c.settlements) {
        for (int k = 0; k < 3; ++k) {
            // Settlements of the same component add up: -0.01 and -0.005 give -0.015.
            u[s.node][k] += s.value[k];
        }
    }
    return u;
}

Vector6 EndValues(const std::vector<std::array<double, 3>>& u, const FrameMember& m) {
    Vector6 v;
    for (int c = 0; c < 3; ++c) {
        v(c) = u[m.nodeI][c];
        v(3 + c) = u[m.nodeJ][c];
    }
    return v;
}

// The right-hand sides of the cases, a column each: nodal loads, the span loads through the
// clamped members' end forces, and the settlements through the stiffness of the members they
// move. Member by member, so that a member's element is made once for all the cases.
Eigen::MatrixXd RightHandSides(const Frame& frame) {
    const std::size_t cases = frame.cases.size();
    Eigen::MatrixXd f = Eigen::MatrixXd::Zero(frame.unknowns, static_cast<Eigen::Index>(cases));
    std::vector<std::vector<std::array<double, 3>>> prescribed;
    prescribed.reserve(cases);
    for (std::size_t c = 0; c < cases; ++c) {
        for (const NodeLoad& l : frame.cases[c].nodal) {
            for (int k = 0; k < 3; ++k) {
                const int e = frame.nodes[l.node].equation[k];
                if (e >= 0) {
                    f(e, static_cast<Eigen::Index>(c)) += l.value[k];
                }
            }
        }
        prescribed.push_back(Prescribed(frame, frame.cases[c]));
    }
    for (std::size_t n = 0; n < frame.members.size(); ++n) {
        const FrameMember& m = frame.members[n];
        const std::array<int, 6> eq = frame.MemberEquations(m);
        std::optional<TimoshenkoMember> element;
        for (std::size_t c = 0; c < cases; ++c) {
            const SpanLoad& span = frame.cases[c].span[n];
            const Vector6 settled = EndValues(prescribed[c], m);
            if (span.empty() && settled.isZero(0.0)) {
                continue;
            }
            if (!element) {
                element.emplace(m.properties);
            }
            const Vector6 local = element->EndForces(ToLocal(settled, m.c, m.s), span);
            const Vector6 global = ToGlobal(local, m.c, m.s);
            for (int a = 0; a < 6; ++a) {
                if (eq[a] >= 0) {
                    f(eq[a], static_cast<Eigen::Index>(c)) -= global(a);
                }
            }
        }
    }
    return f;
}

double RelativeResidual(const SparseMatrix& upper, const Eigen::VectorXd& u,
                        const Eigen::VectorXd& f) {
    if (u.size() == 0) {
        return 0.0;
    }
    // The matrix stores just its upper triangle; the self-adjoint view supplies the other half,
    // without which the product would be wrong.
    const Eigen::VectorXd r = upper.selfadjointView<Eigen::Upper>() * u - f;
    const double scale = f.norm();
    // With no load on the unknowns there is nothing to divide by, so the absolute residual is
    // returned.
    return scale > 0.0 ? r.norm() / scale : r.norm();
}

// The resultant of the applied loads; adds their forces and couples to `scale`.
Resultant AppliedLoads(const Frame& frame, const LoadCase& c, double reach, double& scale) {
    Resultant r;
    auto add = [&](double x, double y, double fx, double fy, double mz) {
        r.fx += fx;
        r.fy += fy;
        // Moments are taken about the origin: a force of -10 along Y at x = 4 adds -40 to mz. The
        // scale sums magnitudes, so loads that cancel in the resultant still count in it.
        r.mz += mz + x * fy - y * fx;
        scale += std::abs(fx) + std::abs(fy) + std::abs(mz) / reach;
    };
    for (const NodeLoad& l : c.nodal) {
        const FrameNode& n = frame.nodes[l.node];
        add(n.x, n.y, l.value[kUx], l.value[kUy], l.value[kRz]);
    }
    for (std::size_t n = 0; n < frame.members.size(); ++n) {
        if (c.span[n].empty()) {
            continue;
        }
        const FrameMember& m = frame.members[n];
        // The span's loads are replaced by their resultant at node i: order 0 is the total force
        // and order 1 its moment about i. The axial part acts along the member's line through i
        // and so adds no moment there.
        const LoadMoments moments = MomentsOf(c.span[n], m.properties.length);
        const double along = moments.axial[0];
        const double across = moments.transverse[0];
        const FrameNode& i = frame.nodes[m.nodeI];
        add(i.x, i.y, m.c * along - m.s * across, m.s * along + m.c * across,
            moments.transverse[1] + moments.couples[0]);
        // Couples of opposite sign must not hide each other from the scale.
        for (const PointForce& p : c.span[n].points) {
            scale += std::abs(p.mz) / reach;
        }
        // A change of temperature loads nothing, but the forces it makes where the member is
        // held are of this size.
        const MemberProperties& p = m.properties;
        scale += p.EA * std::abs(c.span[n].strain) + p.EI * std::abs(c.span[n].curvature) / reach;
    }
    return r;
}

// The largest end action the settlements of a case alone cause in the members they move.
double SettlementForces(const Frame& frame, const LoadCase& c, double reach) {
    // In a statically determinate frame a settlement leaves no final action, yet that zero comes
    // from cancelling terms of this size. Without them in the scale, plain rounding would look
    // like a large relative error.
    if (c.settlements.empty()) {
        return 0.0;
    }
    const std::vector<std::array<double, 3>> prescribed = Prescribed(frame, c);
    double largest = 0.0;
    for (const FrameMember& m : frame.members) {
        const Vector6 settled = EndValues(prescribed, m);
        if (!settled.isZero(0.0)) {
            const Vector6 forces = m.Element().EndForces(ToLocal(settled, m.c, m.s), SpanLoad{});
            largest = std::max(largest, LargestEndAction(forces, reach));
        }
    }
    return largest;
}

// The reactions and the equilibrium check of a case from its end forces: `balance` holds the sum
// of the members' end forces at each node, `largestEnd` the largest end action.
void Balance(const Frame& frame, const LoadCase& c, LoadState& state,
             std::vector<std::array<double, 3>>& balance, double largestEnd) {
    const std::size_t nodes = frame.nodes.size();
    EquilibriumCheck& check = state.equilibrium;
    for (const NodeLoad& l : c.nodal) {
        for (int k = 0; k < 3; ++k) {
            balance[l.node][k] -= l.value[k];
        }
    }
    double scale = largestEnd + SettlementForces(frame, c, check.reach);
    check.loads = AppliedLoads(frame, c, check.reach, scale);
    state.reactions.assign(nodes, {0.0, 0.0, 0.0});
    Resultant& sum = check.reactions;
    for (std::size_t n = 0; n < nodes; ++n) {
        const FrameNode& node = frame.nodes[n];
        for (int k = 0; k < 3; ++k) {
            if (node.restrained[k] || node.spring[k] != 0.0) {
                state.reactions[n][k] = balance[n][k];
            }
        }
        const auto& r = state.reactions[n];
        sum.fx += r[kUx];
        sum.fy += r[kUy];
        sum.mz += r[kRz] + node.x * r[kUy] - node.y * r[kUx];
        scale += std::abs(r[kUx]) + std::abs(r[kUy]) + std::abs(r[kRz]) / check.reach;
    }
    check.scale = scale;
    check.relativeError = RelativeError(check);
}

// End forces, reactions and the equilibrium check of cases from their displacements, state k
// of case k. Member by member, so that a member's element is made once for all the cases.
void Recover(const Frame& frame, std::span<const LoadCase> cases, std::span<LoadState> states,
             PercentCounter& counter, std::size_t& done) {
    const double reach = Reach(frame);
    std::vector<std::vector<std::array<double, 3>>> balance(
        cases.size(), std::vector<std::array<double, 3>>(frame.nodes.size(), {0.0, 0.0, 0.0}));
    std::vector<double> largestEnd(cases.size(), 0.0);
    for (LoadState& state : states) {
        state.endForces.resize(frame.members.size());
        state.equilibrium.reach = reach;
    }
    for (std::size_t n = 0; n < frame.members.size(); ++n) {
        const FrameMember& m = frame.members[n];
        const TimoshenkoMember element = m.Element();
        for (std::size_t c = 0; c < cases.size(); ++c) {
            LoadState& state = states[c];
            const Vector6 local = ToLocal(EndValues(state.displacements, m), m.c, m.s);
            state.endForces[n] = element.EndForces(local, cases[c].span[n]);
            largestEnd[c] = std::max(largestEnd[c], LargestEndAction(state.endForces[n], reach));
            const Vector6 global = ToGlobal(state.endForces[n], m.c, m.s);
            for (int k = 0; k < 3; ++k) {
                balance[c][m.nodeI][k] += global(k);
                balance[c][m.nodeJ][k] += global(3 + k);
            }
            counter.Done(++done);
        }
    }
    for (std::size_t c = 0; c < cases.size(); ++c) {
        Balance(frame, cases[c], states[c], balance[c], largestEnd[c]);
    }
}

void Superpose(LoadState& out, const LoadState& in, double factor) {
    // The loops run over the sizes of `out`, so its vectors must already have the frame's sizes.
    // The scale is left to the caller, because it adds by magnitude and not by sign.
    for (std::size_t n = 0; n < out.displacements.size(); ++n) {
        for (int k = 0; k < 3; ++k) {
            out.displacements[n][k] += factor * in.displacements[n][k];
            out.reactions[n][k] += factor * in.reactions[n][k];
        }
    }
    for (std::size_t m = 0; m < out.endForces.size(); ++m) {
        out.endForces[m] += factor * in.endForces[m];
    }
    auto add = [factor](Resultant& to, const Resultant& from) {
        to.fx += factor * from.fx;
        to.fy += factor * from.fy;
        to.mz += factor * from.mz;
    };
    add(out.equilibrium.loads, in.equilibrium.loads);
    add(out.equilibrium.reactions, in.equilibrium.reactions);
}

// The factorisation of the stiffness; a frame free to move throws the error that names the
// nodes and components that move.
void Factorise(const Frame& f, const Stiffness& k, Factorization& ldlt, SolveRecord& record,
               const Progress& progress, Stopwatch& watch) {
    progress.step("Ordinamento AMD e analisi simbolica");
    // The symbolic analysis fixes the ordering and the factor's pattern, so it has to precede the
    // numerical factorisation.
    ldlt.analyzePattern(k.upper);
    watch.Lap("ordinamento e analisi simbolica");
    progress.step("Fattorizzazione LDLT a supernodi");
    ldlt.factorize(k.upper);
    watch.Lap("fattorizzazione");
    // A weak pivot is just a suspicion. If the search finds no free motion the work goes on, and
    // the condition estimate decides whether the factor can be used.
    if (FirstWeakPivot(ldlt, k.scale) >= 0) {
        progress.step("Ricerca dei moti liberi");
        if (std::optional<MechanismError> mechanism = FindMechanism(f, k, ldlt)) {
            throw *mechanism;
        }
    }
    record.conditionEstimate = ldlt.ConditionEstimate();
    RefuseIllConditioned(record.conditionEstimate);
    record.factorNonZeros = ldlt.factorNonZeros();
}

// The right-hand sides of the cases and their solutions, a column each.
struct CaseSolutions {
    Eigen::MatrixXd loads;
    Eigen::MatrixXd displacements;
};

CaseSolutions SolveCases(const Frame& f, const Factorization& ldlt) {
    const std::size_t cases = f.cases.size();
    CaseSolutions solved;
    solved.loads = RightHandSides(f);
    solved.displacements = solved.loads;
    if (f.unknowns > 0 && cases > 0) {
        solved.displacements = ldlt.solve(solved.loads);
    }
    if (!solved.displacements.allFinite()) {
        throw ModelError("la soluzione contiene valori non finiti:\n"
                         "il modello e' numericamente mal condizionato.");
    }
    return solved;
}

// The displacements of case c from its solution, and its residual; Recover gives the rest.
LoadState CaseState(const Frame& f, std::size_t c, const Stiffness& k,
                    const CaseSolutions& solved) {
    const auto column = static_cast<Eigen::Index>(c);
    LoadState state;
    state.name = f.cases[c].name;
    state.displacements = Prescribed(f, f.cases[c]);
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        for (int comp = 0; comp < 3; ++comp) {
            const int e = f.nodes[n].equation[comp];
            if (e >= 0) {
                state.displacements[n][comp] = solved.displacements(e, column);
            }
        }
    }
    state.residual =
        RelativeResidual(k.upper, solved.displacements.col(column), solved.loads.col(column));
    return state;
}

// The results of a combination: the sum of its cases' results, scaled.
LoadState CombinationState(const Analysis& analysis, const Combination& comb, const Stiffness& k,
                           const CaseSolutions& solved) {
    const Frame& f = analysis.frame;
    LoadState state;
    state.name = comb.name;
    state.combination = true;
    // Superpose adds into these and goes by their sizes, so they must be sized and zero
    // beforehand.
    state.displacements.assign(f.nodes.size(), {0.0, 0.0, 0.0});
    state.reactions.assign(f.nodes.size(), {0.0, 0.0, 0.0});
    state.endForces.assign(f.members.size(), Vector6::Zero());
    Eigen::VectorXd u = Eigen::VectorXd::Zero(f.unknowns);
    Eigen::VectorXd load = Eigen::VectorXd::Zero(f.unknowns);
    // The sum of the cases' scales, each times its coefficient: the combination adds their
    // rounding errors.
    EquilibriumCheck& check = state.equilibrium;
    check.reach = Reach(f);
    for (const CombinationTerm& t : comb.terms) {
        // The case states must already be in the analysis. They include the effects of settlements
        // and span loads, so scaling and adding them is enough for a linear frame.
        Superpose(state, analysis.states[t.loadCase], t.coefficient);
        // The solution and the right-hand side are superposed just to measure the combination's
        // own residual; no system is solved for it.
        u += t.coefficient * solved.displacements.col(t.loadCase);
        load += t.coefficient * solved.loads.col(t.loadCase);
        // Coefficients count by magnitude: 1.3 and -1.5 on scales of 100 and 40 give 130 + 60 =
        // 190, since a subtracted case still brings its rounding errors.
        check.scale += std::abs(t.coefficient) * analysis.states[t.loadCase].equilibrium.scale;
    }
    state.residual = RelativeResidual(k.upper, u, load);
    check.relativeError = RelativeError(check);
    return state;
}

// The results of a mode's shape taken as displacements, under the inertia forces
// omega^2 M phi that hold it.
LoadState ShapeState(const Frame& f, const Eigen::VectorXd& shape, double omega2) {
    LoadCase inertia;
    inertia.span.resize(f.members.size());
    LoadState state;
    state.displacements.assign(f.nodes.size(), {0.0, 0.0, 0.0});
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        NodeLoad load{static_cast<int>(n), {0.0, 0.0, 0.0}};
        for (int c = 0; c < 3; ++c) {
            const int e = f.nodes[n].equation[c];
            if (e >= 0) {
                state.displacements[n][c] = shape(e);
                load.value[c] = omega2 * f.masses[n][c] * shape(e);
            }
        }
        inertia.nodal.push_back(load);
    }
    const Progress quiet;
    PercentCounter counter(quiet, 0);
    std::size_t done = 0;
    Recover(f, std::span(&inertia, 1), std::span(&state, 1), counter, done);
    return state;
}

} // namespace

// The length moments are divided by to compare with forces: moments are taken about the
// origin, so coordinates far from it weigh as much as the frame's extent.
double Reach(const Frame& frame) {
    // A frame from x = 100 to x = 106 has a size of 6 but a reach of 106. A lone node at the
    // origin would give 0, so 1 takes its place to keep the divisions by the reach defined.
    double reach = frame.Size();
    for (const FrameNode& n : frame.nodes) {
        reach = std::max(reach, std::max(std::abs(n.x), std::abs(n.y)));
    }
    return reach > 0.0 ? reach : 1.0;
}

// A force-like size of a member's end actions: forces, and moments over the reach.
double LargestEndAction(const Vector6& f, double reach) {
    return std::max({std::abs(f(0)), std::abs(f(1)), std::abs(f(2)) / reach, std::abs(f(3)),
                     std::abs(f(4)), std::abs(f(5)) / reach});
}

double RelativeError(const EquilibriumCheck& e) {
    // Loads and reactions should cancel, so their sum is the error. Loads of -100 and reactions of
    // 99.98 along Y on a scale of 200 give 0.02 / 200 = 0.0001. With a zero scale the error is
    // absolute.
    const double fx = std::abs(e.loads.fx + e.reactions.fx);
    const double fy = std::abs(e.loads.fy + e.reactions.fy);
    const double mz = std::abs(e.loads.mz + e.reactions.mz) / e.reach;
    const double worst = std::max(fx, std::max(fy, mz));
    return e.scale > 0.0 ? worst / e.scale : worst;
}

Analysis Analyse(Frame frame, const Progress& progress) {
    Analysis analysis;
    analysis.frame = std::move(frame);
    const Frame& f = analysis.frame;
    SolveRecord& record = analysis.record;
    Stopwatch watch(record);
    CheckLoadsOnLooseComponents(f);

    progress.step("Assemblaggio della matrice di rigidezza");
    const Stiffness k = AssembleStiffness(f);
    record.unknowns = f.unknowns;
    record.stiffnessNonZeros = k.upper.nonZeros();
    record.ordering = "AMD (minimo grado approssimato) sui nodi, postordine";
    watch.Lap("assemblaggio");

    CaseSolutions solved;
    {
        // The factor, the largest thing the analysis holds, is freed once the cases are solved:
        // its memory serves the results.
        Factorization ldlt;
        if (f.unknowns > 0) {
            Factorise(f, k, ldlt, record, progress, watch);
        }
        progress.step("Soluzione dei casi di carico");
        solved = SolveCases(f, ldlt);
        watch.Lap("soluzione");
        if (!f.masses.empty()) {
            progress.step("Modi di vibrare e spettri di risposta");
            analysis.seismic =
                AnalyseSeismic(f, ldlt, [&f](const Eigen::VectorXd& shape, double omega2) {
                    return ShapeState(f, shape, omega2);
                });
            watch.Lap("modi e spettri");
        }
    }

    progress.step("Sollecitazioni delle aste e reazioni vincolari");
    PercentCounter counter(progress, f.cases.size() * f.members.size());
    std::size_t done = 0;
    analysis.states.reserve(f.cases.size() + f.combinations.size());
    for (std::size_t c = 0; c < f.cases.size(); ++c) {
        analysis.states.push_back(CaseState(f, c, k, solved));
    }
    Recover(f, f.cases, analysis.states, counter, done);
    for (const Combination& comb : f.combinations) {
        analysis.states.push_back(CombinationState(analysis, comb, k, solved));
    }
    watch.Lap("sollecitazioni e reazioni");
    return analysis;
}

} // namespace orv::solver
