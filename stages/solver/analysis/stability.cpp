/*
 * Turns each request into state indices, finds the critical load multiplier of each state and,
 * where asked, repeats a linear solve until the axial forces agree with the stiffness built from
 * them. The outcome goes into the shared Analysis: a StabilityCheck per state, a timing and, when
 * the iteration settles, a new load state at the end of the list. States are referred to by index
 * because that list grows during the work. Cases come first in it, then combinations, then the
 * states added here, and the index arithmetic relies on that order.
 */
#include "solver/analysis/stability.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "model/design_actions.h"
#include "solver/analysis/buckling.h"
#include "solver/analysis/geometric_stiffness.h"

namespace orv::solver {
namespace {

// The terms of a state: its case alone, or a combination's cases with their coefficients.
std::vector<CombinationTerm> TermsOf(const Frame& f, std::size_t state) {
    // Combination indices start after the cases: with 3 cases, state 4 is combination 1.
    if (state < f.cases.size()) {
        return {{static_cast<int>(state), 1.0}};
    }
    return f.combinations[state - f.cases.size()].terms;
}

// The six values stay in global axes, i end first; callers rotate them with ToLocal before using a
// member's stiffness.
Vector6 EndValues(const std::vector<std::array<double, 3>>& u, const FrameMember& m) {
    Vector6 v;
    for (int c = 0; c < 3; ++c) {
        v(c) = u[m.nodeI][c];
        v(3 + c) = u[m.nodeJ][c];
    }
    return v;
}

// The P-Delta state of `state`, or a problem that stopped it.
struct SecondOrder {
    // Holds a finished result only when `problem` is empty; on an early return it is partly filled
    // and the caller drops it.
    LoadState state;
    std::string problem;
};

// Fixed-point iteration: the first-order axial forces give a stiffness, the solve gives new axial
// forces, and these feed the next round. Loads, settlements and fixed-end forces stay the same
// throughout; the stiffness and the right-hand side are rebuilt.
SecondOrder SolveSecondOrder(const Analysis& a, std::size_t state) {
    const Frame& f = a.frame;
    const LoadState& first = a.states[state];
    const std::vector<CombinationTerm> terms = TermsOf(f, state);
    std::vector<std::array<double, 3>> nodal(f.nodes.size(), {0.0, 0.0, 0.0});
    std::vector<std::array<double, 3>> prescribed(f.nodes.size(), {0.0, 0.0, 0.0});
    for (const CombinationTerm& t : terms) {
        for (const NodeLoad& l : f.cases[t.loadCase].nodal) {
            for (int k = 0; k < 3; ++k) {
                // Entries on the same node add up, over cases too: 10 with coefficient 1.5 and 4
                // with 0.9 give 18.6.
                nodal[l.node][k] += t.coefficient * l.value[k];
            }
        }
        for (const NodeLoad& l : f.cases[t.loadCase].settlements) {
            for (int k = 0; k < 3; ++k) {
                prescribed[l.node][k] += t.coefficient * l.value[k];
            }
        }
    }
    std::vector<Vector6> fixedEnd(f.members.size());
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        fixedEnd[m] = f.members[m].Element().FixedEndForces(a.LoadOn(state, m));
    }
    // The sparsity is analysed once and reused by the numeric factorization of each round, so the
    // matrices built below must keep this pattern.
    const SparseMatrix pattern = AssembleStiffness(f).upper;
    Factorization ldlt;
    ldlt.analyzePattern(pattern);
    SecondOrder out;
    LoadState& s = out.state;
    s.name = first.name + " (II ordine)";
    s.combination = first.combination;
    s.loadsOf = state;
    s.endForces = first.endForces;
    std::vector<double> N = AxialForces(first);
    // The yardstick for convergence is fixed here from the first-order forces: with a largest of
    // 500 the iteration stops at a change of 5e-7 or less.
    double largest = 0.0;
    for (const double n : N) {
        largest = std::max(largest, std::abs(n));
    }
    for (int round = 0;; ++round) {
        // Tested before solving, so rounds 0 to 99 are solved and the next one reports the
        // failure.
        if (round == kSecondOrderRounds) {
            out.problem = "gli sforzi normali non si assestano in " +
                          std::to_string(kSecondOrderRounds) + " iterazioni";
            return out;
        }
        Eigen::VectorXd load = Eigen::VectorXd::Zero(f.unknowns);
        for (std::size_t n = 0; n < f.nodes.size(); ++n) {
            for (int k = 0; k < 3; ++k) {
                if (f.nodes[n].equation[k] >= 0) {
                    load(f.nodes[n].equation[k]) += nodal[n][k];
                }
            }
        }
        std::vector<Matrix6> stiffness(f.members.size());
        for (std::size_t m = 0; m < f.members.size(); ++m) {
            const FrameMember& member = f.members[m];
            stiffness[m] = StiffnessUnderAxialForce(member.properties, N[m]);
            // End forces with the unknowns held at zero: those of the settlements plus those of
            // the span loads. They move to the right-hand side with a minus sign, and change with
            // N through the stiffness.
            const Vector6 held =
                stiffness[m] * ToLocal(EndValues(prescribed, member), member.c, member.s) +
                fixedEnd[m];
            const Vector6 global = ToGlobal(held, member.c, member.s);
            const std::array<int, 6> eq = f.MemberEquations(member);
            for (int k = 0; k < 6; ++k) {
                if (eq[k] >= 0) {
                    load(eq[k]) -= global(k);
                }
            }
        }
        // Must use the same N as the member stiffnesses above, or the displacements and the end
        // forces would belong to different structures.
        ldlt.factorize(StiffnessUnderAxialForces(f, pattern, N, 1.0));
        const Eigen::VectorXd u =
            f.unknowns > 0 ? Eigen::VectorXd(ldlt.solve(load).col(0)) : Eigen::VectorXd();
        // Leave before N is updated: std::max below would discard a NaN change, and the loop could
        // end as if the forces had settled.
        if (!u.allFinite()) {
            out.problem = "la rigidezza con gli sforzi normali della combinazione e' singolare";
            return out;
        }
        // Start from the settlements, then overwrite the components that were solved for.
        s.displacements = prescribed;
        for (std::size_t n = 0; n < f.nodes.size(); ++n) {
            for (int k = 0; k < 3; ++k) {
                if (f.nodes[n].equation[k] >= 0) {
                    s.displacements[n][k] = u(f.nodes[n].equation[k]);
                }
            }
        }
        double change = 0.0;
        for (std::size_t m = 0; m < f.members.size(); ++m) {
            const FrameMember& member = f.members[m];
            s.endForces[m] =
                stiffness[m] * ToLocal(EndValues(s.displacements, member), member.c, member.s) +
                fixedEnd[m];
            // Mean axial force of the two ends, tension positive, since a load along the member
            // makes them differ: 120 at i and -100 at j give (-100 - 120) / 2 = -110, a
            // compression.
            const double next = (s.endForces[m](3) - s.endForces[m](0)) / 2.0;
            change = std::max(change, std::abs(next - N[m]));
            N[m] = next;
        }
        if (change <= kAxialForceTolerance * largest) {
            break;
        }
    }
    // Reactions from the balance of each node, and equilibrium as P-Delta sees it: about the
    // undeformed frame, with each member's couple of its axial force N over its ends' offset
    // across it counted among the loads. The scale: the first-order state's, these couples, the
    // largest end action and the reactions.
    EquilibriumCheck& e = s.equilibrium;
    e.reach = Reach(f);
    e.scale = first.equilibrium.scale;
    double largestEnd = 0.0;
    std::vector<std::array<double, 3>> balance(f.nodes.size(), {0.0, 0.0, 0.0});
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        const FrameMember& member = f.members[m];
        const Vector6 global = ToGlobal(s.endForces[m], member.c, member.s);
        for (int k = 0; k < 3; ++k) {
            balance[member.nodeI][k] += global(k);
            balance[member.nodeJ][k] += global(3 + k);
        }
        const Vector6 d = ToLocal(EndValues(s.displacements, member), member.c, member.s);
        // With N = -100 and an offset of 0.02 the couple is -2, so the loads' moment gains 2.
        const double couple = N[m] * (d(4) - d(1));
        e.loads.mz -= couple;
        e.scale += std::abs(couple) / e.reach;
        largestEnd = std::max(largestEnd, LargestEndAction(s.endForces[m], e.reach));
    }
    e.scale += largestEnd;
    s.reactions.assign(f.nodes.size(), {0.0, 0.0, 0.0});
    e.loads.fx = first.equilibrium.loads.fx;
    e.loads.fy = first.equilibrium.loads.fy;
    // Added, not assigned: the sum already holds the members' couples from the loop above.
    e.loads.mz += first.equilibrium.loads.mz;
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        const FrameNode& node = f.nodes[n];
        for (int k = 0; k < 3; ++k) {
            // A support supplies what the member ends need beyond the load applied at the node:
            // ends summing to 30 with a nodal load of -10 give 40. Components with neither
            // restraint nor spring keep a zero reaction.
            if (node.restrained[k] || node.spring[k] != 0.0) {
                s.reactions[n][k] = balance[n][k] - nodal[n][k];
            }
        }
        const auto& r = s.reactions[n];
        e.reactions.fx += r[kUx];
        e.reactions.fy += r[kUy];
        // Moment about the origin: at node (4, 3), forces 10 and 20 with a couple of 5 give 5 + 80
        // - 30 = 55.
        e.reactions.mz += r[kRz] + node.x * r[kUy] - node.y * r[kUx];
        e.scale += std::abs(r[kUx]) + std::abs(r[kUy]) + std::abs(r[kRz]) / e.reach;
    }
    e.relativeError = RelativeError(e);
    s.residual = first.residual;
    return out;
}

// The second-order over the first-order sway of the node that sways most in the first order.
double SwayAmplification(const LoadState& first, const LoadState& second) {
    // The strict comparison keeps the first of equal nodes. The ratio is signed, so a sway that
    // reverses gives a negative value, and a frame without first-order sway gives 0.
    std::size_t at = 0;
    for (std::size_t n = 0; n < first.displacements.size(); ++n) {
        if (std::abs(first.displacements[n][kUx]) > std::abs(first.displacements[at][kUx])) {
            at = n;
        }
    }
    const double sway = first.displacements.empty() ? 0.0 : first.displacements[at][kUx];
    return sway != 0.0 ? second.displacements[at][kUx] / sway : 0.0;
}

// The critical load multiplier of one state and, when asked, its P-Delta analysis.
void CheckState(Analysis& analysis, std::size_t state, bool secondOrder, const Progress& progress) {
    const std::string name = analysis.states[state].name; // the states grow below
    progress.step("Moltiplicatore critico di \"" + name + "\"");
    const auto start = std::chrono::steady_clock::now();
    StabilityCheck check;
    check.name = name;
    check.state = state;
    check.secondOrder = secondOrder;
    const CriticalMultiplier critical =
        FindCriticalMultiplier(analysis.frame, AxialForces(analysis.states[state]));
    check.compressed = critical.compressed;
    check.alpha = critical.alpha;
    check.shape = critical.shape;
    check.member = critical.member;
    // A multiplier of 1 or less means the critical load is reached at or before the given loads,
    // so the iteration is not started. A state without compression has no such limit and goes on
    // to it.
    if (secondOrder && check.compressed && check.alpha <= 1.0) {
        check.secondOrderProblem = "alfa_cr <= 1: la struttura e' instabile sotto questi "
                                   "carichi, l'analisi del secondo ordine non ha soluzione";
    } else if (secondOrder) {
        progress.step("Analisi del secondo ordine (P-Delta) di \"" + name + "\"");
        SecondOrder second = SolveSecondOrder(analysis, state);
        check.secondOrderProblem = second.problem;
        if (second.problem.empty()) {
            // Measure the sway before the state is moved away, and take the index before the push:
            // with 7 states the new one is number 7.
            check.swayAmplification = SwayAmplification(analysis.states[state], second.state);
            check.secondOrderState = analysis.states.size();
            analysis.states.push_back(std::move(second.state));
        }
    }
    analysis.record.timings.push_back(
        {"stabilita' di \"" + check.name + "\"",
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()});
    analysis.stability.push_back(std::move(check));
}

// The states a request names: the case or combination of that name, or else each generated
// combination of the family of that name.
std::vector<std::size_t> NamedStates(const Analysis& analysis, const std::string& name) {
    const Frame& f = analysis.frame;
    // Limits the search to cases and combinations, so P-Delta states added by earlier requests are
    // not matched by name.
    const std::size_t firstOrderStates = f.cases.size() + f.combinations.size();
    for (std::size_t state = 0; state < firstOrderStates; ++state) {
        if (analysis.states[state].name == name) {
            return {state};
        }
    }
    std::vector<std::size_t> states;
    for (const DesignFamily& family : f.designFamilies) {
        if (model::LoadWord(family.family) == name) {
            for (std::size_t g = 0; g < family.leadingOf.size(); ++g) {
                // With 3 cases, firstCombination 2 and 4 entries in leadingOf, the states are 5 to
                // 8.
                states.push_back(f.cases.size() + family.firstCombination + g);
            }
        }
    }
    return states;
}

} // namespace

void CheckStability(Analysis& analysis, const std::vector<model::StabilityRequest>& requests,
                    const Progress& progress) {
    for (const model::StabilityRequest& request : requests) {
        // These indices stay valid while CheckState appends, as new states go to the end. An
        // unknown name throws when its turn comes, after the earlier requests have stored their
        // results.
        const std::vector<std::size_t> states = NamedStates(analysis, request.combination);
        if (states.empty()) {
            throw ModelError("Stabilita': \"" + request.combination +
                             "\" non e' un caso di carico, una combinazione ne' una famiglia "
                             "di combinazioni generate.");
        }
        for (const std::size_t state : states) {
            CheckState(analysis, state, request.secondOrder, progress);
        }
    }
}

} // namespace orv::solver
