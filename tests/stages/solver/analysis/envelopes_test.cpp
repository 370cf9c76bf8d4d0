// The envelopes against a brute force over every choice the code allows, on random small frames.
//
// Both sides add the same products in the same order of the cases, but the brute force may find
// its largest sum in another choice than the envelope's whose exact sum is equal or a hair
// smaller: the two are compared to a few units in the last place of the sum of the magnitudes.
#include "solver/analysis/envelopes.h"

#include <limits>
#include <random>

#include "frame_fixture.h"

namespace orv::solver::testing {
namespace {

using model::ActionType;
using model::CombinationFamily;
using model::LoadDirection;
using model::VariableCategory;

// Appended, not "text" + std::to_string(n): GCC 12 takes that for an overlapping copy.
std::string Named(std::string text, std::size_t number) {
    text += std::to_string(number);
    return text;
}

// A frame of two bays and two storeys with `cases` load cases of random loads: the first two
// permanent, the others variable with random factors.
model::Model RandomModel(std::mt19937& random, int cases) {
    std::uniform_real_distribution<double> load(-20.0, 20.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    ModelBuilder b;
    int id = 1;
    for (int storey = 0; storey <= 2; ++storey) {
        for (int column = 0; column <= 2; ++column) {
            b.Node(id++, 4.0 * column, 3.0 * storey);
        }
    }
    int member = 1;
    for (int storey = 0; storey < 2; ++storey) {
        for (int column = 0; column <= 2; ++column) {
            b.Member(member++, 3 * storey + column + 1, 3 * storey + column + 4);
        }
        for (int bay = 0; bay < 2; ++bay) {
            b.Member(member++, 3 * storey + bay + 4, 3 * storey + bay + 5, bay == 1 && storey == 1);
        }
    }
    b.Support(1, 1, 1, 1).Support(2, 1, 1, 0).Support(3, 1, 1, 1);
    model::Model m;
    std::vector<model::CaseAction> actions;
    const ActionType permanent[] = {ActionType::kG1, ActionType::kG2, ActionType::kP};
    for (int c = 0; c < cases; ++c) {
        const std::string name = Named("C", static_cast<std::size_t>(c) + 1);
        b.NodalLoad(name, 4 + static_cast<int>(random() % 6), load(random), load(random),
                    load(random));
        const int loaded = 1 + static_cast<int>(random() % 10);
        b.Distributed(name, loaded, LoadDirection::kGlobalY, load(random), load(random));
        b.Point(name, 1 + static_cast<int>(random() % 10), LoadDirection::kLocalY, load(random),
                unit(random) * 3.0);
        model::CaseAction a{name, permanent[random() % 3]};
        if (c >= 2) {
            a.type = ActionType::kQ;
            a.psi0 = unit(random);
            a.psi1 = unit(random);
            a.psi2 = unit(random);
        }
        a.gammaUnfavourable = 1.0 + unit(random);
        a.gammaFavourable = c >= 2 && random() % 2 == 0 ? 0.0 : unit(random);
        actions.push_back(a);
    }
    m = b.model();
    m.caseActions = actions;
    return m;
}

// The largest (sense +1) or smallest (-1) sum over every choice: each case at either factor,
// each variable case leading, the alternating term with either sign.
double BruteForce(const std::vector<CaseWeights>& cases, const double* values, double sense,
                  double alternating = 0.0) {
    std::vector<int> leaders;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        if (cases[k].variable) {
            leaders.push_back(static_cast<int>(k));
        }
    }
    if (leaders.empty()) {
        leaders.push_back(-1);
    }
    double best = -sense * std::numeric_limits<double>::infinity();
    for (const int leading : leaders) {
        for (std::uint64_t other = 0; other < (std::uint64_t{1} << cases.size()); ++other) {
            const Choice choice{leading, other};
            double value = 0.0;
            for (std::size_t k = 0; k < cases.size(); ++k) {
                value += choice.Factor(cases, k) * values[k];
            }
            for (const double sign : {1.0, -1.0}) {
                const double total = value + sign * std::abs(alternating);
                best = sense * total > sense * best ? total : best;
            }
        }
    }
    return best;
}

// A few units in the last place of the largest sum the result can have.
double Tolerance(const std::vector<CaseWeights>& cases, const double* values,
                 double alternating = 0.0) {
    double scale = std::abs(alternating);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const CaseWeights& c = cases[k];
        scale += std::max({std::abs(c.leading[0]), std::abs(c.leading[1]),
                           std::abs(c.accompanying[0]), std::abs(c.accompanying[1])}) *
                 std::abs(values[k]);
    }
    return 4.0 * std::numeric_limits<double>::epsilon() * scale;
}

void ExpectBruteForce(const std::vector<CaseWeights>& cases, const double* values,
                      const ResultEnvelope& r, const std::string& what, double alternating = 0.0) {
    const double tolerance = Tolerance(cases, values, alternating);
    EXPECT_NEAR(r.max.value, BruteForce(cases, values, 1.0, alternating), tolerance) << what;
    EXPECT_NEAR(r.min.value, BruteForce(cases, values, -1.0, alternating), tolerance) << what;
}

// Along a member: every choice's diagram over the whole length, its extremes exact, against the
// envelope's, which comes from the same diagrams of the choices that govern at its stations.
void ExpectBruteForceAlong(const Analysis& a, const DesignFamily& family, std::size_t member,
                           const std::array<ResultEnvelope, 3>& envelope, const std::string& what) {
    std::vector<int> leaders;
    for (std::size_t k = 0; k < family.cases.size(); ++k) {
        if (family.cases[k].variable) {
            leaders.push_back(static_cast<int>(k));
        }
    }
    std::array<ActionRange, 3> worst{};
    bool first = true;
    for (const int leading : leaders) {
        for (std::uint64_t other = 0; other < (std::uint64_t{1} << family.cases.size()); ++other) {
            const auto ranges = ChoiceDiagram(a, family, member, {leading, other}).Ranges();
            for (int kind = 0; kind < 3; ++kind) {
                if (first || ranges[kind].max.value > worst[kind].max.value) {
                    worst[kind].max = ranges[kind].max;
                }
                if (first || ranges[kind].min.value < worst[kind].min.value) {
                    worst[kind].min = ranges[kind].min;
                }
            }
            first = false;
        }
    }
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(envelope[kind].max.value, worst[kind].max.value) << what << " kind " << kind;
        EXPECT_EQ(envelope[kind].min.value, worst[kind].min.value) << what << " kind " << kind;
    }
}

TEST(Envelopes, EqualTheBruteForceOverEveryChoiceOnRandomFrames) {
    std::mt19937 random(20260101);
    for (int trial = 0; trial < 12; ++trial) {
        const model::Model m = RandomModel(random, 3 + trial % 3);
        const Analysis a = Analyse(BuildFrame(m, model::NumberUnknowns(m)));
        const std::vector<FamilyEnvelope> envelopes = Envelopes(a);
        ASSERT_EQ(envelopes.size(), 4u);
        std::vector<double> values(m.caseActions.size());
        for (const FamilyEnvelope& e : envelopes) {
            const std::vector<CaseWeights>& cases = a.frame.designFamilies[e.family].cases;
            const std::string family =
                "trial " + std::to_string(trial) + " family " + std::to_string(e.family);
            for (std::size_t n = 0; n < a.frame.nodes.size(); ++n) {
                for (int k = 0; k < 3; ++k) {
                    for (std::size_t c = 0; c < values.size(); ++c) {
                        values[c] = a.states[c].displacements[n][k];
                    }
                    ExpectBruteForce(cases, values.data(), e.displacements[n][k],
                                     Named(family + " node ", n));
                    for (std::size_t c = 0; c < values.size(); ++c) {
                        values[c] = a.states[c].reactions[n][k];
                    }
                    ExpectBruteForce(cases, values.data(), e.reactions[n][k],
                                     Named(family + " reaction ", n));
                }
            }
            for (std::size_t mem = 0; mem < a.frame.members.size(); ++mem) {
                ExpectBruteForceAlong(a, a.frame.designFamilies[e.family], mem, e.members[mem],
                                      Named(family + " member ", mem));
            }
        }
    }
}

TEST(Envelopes, HoldEveryGeneratedCombinationAndEveryPointAlongTheMembers) {
    std::mt19937 random(7);
    const model::Model m = RandomModel(random, 5);
    const Analysis a = Analyse(BuildFrame(m, model::NumberUnknowns(m)));
    const std::vector<FamilyEnvelope> envelopes = Envelopes(a);
    for (const FamilyEnvelope& e : envelopes) {
        const DesignFamily& family = a.frame.designFamilies[e.family];
        for (std::size_t mem = 0; mem < a.frame.members.size(); ++mem) {
            const double length = a.frame.members[mem].properties.length;
            for (std::size_t g = 0; g < family.leadingOf.size(); ++g) {
                const std::size_t state = a.frame.cases.size() + family.firstCombination + g;
                const MemberDiagram d(a.frame.members[mem].properties, a.LoadOn(state, mem),
                                      a.states[state].endForces[mem]);
                const auto ranges = d.Ranges();
                for (int kind = 0; kind < 3; ++kind) {
                    const double slack = 1e-9 * (std::abs(ranges[kind].max.value) +
                                                 std::abs(ranges[kind].min.value) + 1.0);
                    EXPECT_LE(ranges[kind].max.value, e.members[mem][kind].max.value + slack);
                    EXPECT_GE(ranges[kind].min.value, e.members[mem][kind].min.value - slack);
                }
            }
            std::vector<Station> fine;
            for (int k = 1; k < 200; ++k) {
                fine.push_back({length * k / 200.0, true});
            }
            const CaseActions actions = ActionsAt(a, mem, fine);
            for (int kind = 0; kind < 3; ++kind) {
                const ResultEnvelope& r = e.members[mem][kind];
                const double span = r.max.value - r.min.value;
                for (std::size_t s = 0; s < fine.size(); ++s) {
                    EXPECT_LE(BruteForce(family.cases, actions.At(s, kind), 1.0),
                              r.max.value + 1e-9 * span);
                    EXPECT_GE(BruteForce(family.cases, actions.At(s, kind), -1.0),
                              r.min.value - 1e-9 * span);
                }
            }
        }
    }
}

TEST(Envelopes, AnAlternatingTermIsTakenWithEitherSign) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-5.0, 5.0);
    const model::Model m = RandomModel(random, 6);
    const Frame f = BuildFrame(m, model::NumberUnknowns(m));
    for (const DesignFamily& family : f.designFamilies) {
        for (int trial = 0; trial < 50; ++trial) {
            std::vector<double> values(family.cases.size());
            for (double& v : values) {
                v = value(random);
            }
            const double seismic = value(random);
            ExpectBruteForce(family.cases, values.data(),
                             EnvelopeOf(family.cases, values.data(), seismic), "alternating",
                             seismic);
        }
    }
}

} // namespace
} // namespace orv::solver::testing
