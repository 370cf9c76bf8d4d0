// The envelopes against a brute force over every choice the code allows, on random small frames.
//
// Both sides add the same products in the same order of the cases, but the brute force may find
// its largest sum in another choice than the envelope's whose exact sum is equal or a hair
// smaller: the two are compared to a few units in the last place of the sum of the magnitudes.
#include "solver/analysis/envelopes.h"

#include <limits>
#include <numbers>
#include <random>

#include "frame_fixture.h"
#include "solver/analysis/cqc.h"
#include "solver/analysis/pseudo_acceleration.h"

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
    // All draws come from the caller's engine in one sequence. Adding, removing or reordering a
    // draw changes the loads after it, and with them the frame that a seed stands for, including
    // the one whose moment is pinned for seed 257.
    std::uniform_real_distribution<double> load(-20.0, 20.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    ModelBuilder b;
    int id = 1;
    // Nodes are numbered along each level from the ground up: 1 to 3 at the base, 4 to 6 at height
    // 3, 7 to 9 at height 6. The node above any node therefore has its number plus 3, which the
    // columns below rely on.
    for (int storey = 0; storey <= 2; ++storey) {
        for (int column = 0; column <= 2; ++column) {
            b.Node(id++, 4.0 * column, 3.0 * storey);
        }
    }
    int member = 1;
    // Each storey takes five numbers, its three columns and then its two beams: 1 to 3 and 4 to 5
    // below, 6 to 8 and 9 to 10 above. Member 5 is thus the right-hand beam of the lower storey,
    // between nodes 5 and 6.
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
        // Only nodes 4 to 9 are loaded, never the supported ones at the base.
        b.NodalLoad(name, 4 + static_cast<int>(random() % 6), load(random), load(random),
                    load(random));
        const int loaded = 1 + static_cast<int>(random() % 10);
        b.Distributed(name, loaded, LoadDirection::kGlobalY, load(random), load(random));
        // The position stays below 3, the length of a column, so the point load falls within
        // whichever of the ten members is drawn; the beams are 4 long.
        b.Point(name, 1 + static_cast<int>(random() % 10), LoadDirection::kLocalY, load(random),
                unit(random) * 3.0);
        model::CaseAction a{name, permanent[random() % 3]};
        // The third case onwards is variable, whatever permanent type was drawn for it above. A
        // model needs at least three cases to have one that can lead.
        if (c >= 2) {
            a.type = ActionType::kQ;
            a.psi0 = unit(random);
            a.psi1 = unit(random);
            a.psi2 = unit(random);
        }
        a.gammaUnfavourable = 1.0 + unit(random);
        // The favourable factor stays below the unfavourable one, which is at least 1. About half
        // of the variable cases get exactly 0, so that a case that relieves can vanish altogether;
        // a permanent case skips that extra draw.
        a.gammaFavourable = c >= 2 && random() % 2 == 0 ? 0.0 : unit(random);
        actions.push_back(a);
    }
    m = b.model();
    m.caseActions = actions;
    return m;
}

// The random frame of a seed, solved.
Analysis AnalyseRandom(unsigned seed, int cases) {
    std::mt19937 random(seed);
    const model::Model m = RandomModel(random, cases);
    return Analyse(BuildFrame(m, model::NumberUnknowns(m)));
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
    // With no variable case nothing can lead, but the permanent cases still have two factors each,
    // so one pass with -1 is needed to try them.
    if (leaders.empty()) {
        leaders.push_back(-1);
    }
    // Starting from the infinity on the losing side lets the first sum win: minus infinity when
    // looking for the largest, plus infinity for the smallest.
    double best = -sense * std::numeric_limits<double>::infinity();
    for (const int leading : leaders) {
        // Bit k of the mask picks which of its two factors case k takes, so n cases give 2^n masks
        // for each leader. Five cases with three variable ones make 3 * 32 = 96 sums, each then
        // tried with both signs. The shift needs fewer than 64 cases.
        for (std::uint64_t other = 0; other < (std::uint64_t{1} << cases.size()); ++other) {
            const Choice choice{leading, other};
            double value = 0.0;
            for (std::size_t k = 0; k < cases.size(); ++k) {
                value += choice.Factor(cases, k) * values[k];
            }
            for (const double sign : {1.0, -1.0}) {
                const double total = value + sign * std::abs(alternating);
                // Multiplying by the sense turns the search for the smallest into one for the
                // largest: with -1, a total of -7 beats a best of -5 because 7 > 5.
                best = sense * total > sense * best ? total : best;
            }
        }
    }
    return best;
}

// A few units in the last place of the largest sum the result can have.
double Tolerance(const std::vector<CaseWeights>& cases, const double* values,
                 double alternating = 0.0) {
    // Taking the largest of a case's four factors in magnitude bounds the sum for whichever choice
    // is made. A scale of 100 gives a tolerance of about 9e-14. If all the values are zero the
    // tolerance is zero too, and the two results must be equal.
    double scale = std::abs(alternating);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const CaseWeights& c = cases[k];
        scale += std::max({std::abs(c.leading[0]), std::abs(c.leading[1]),
                           std::abs(c.accompanying[0]), std::abs(c.accompanying[1])}) *
                 std::abs(values[k]);
    }
    return 4.0 * std::numeric_limits<double>::epsilon() * scale;
}

// Checks both ends of one envelope by running the brute force once with each sense. The values
// hold one number per case in the order of the family's cases, and the alternating term must be
// the same one the envelope was built with.
void ExpectBruteForce(const std::vector<CaseWeights>& cases, const double* values,
                      const ResultEnvelope& r, const std::string& what, double alternating = 0.0) {
    const double tolerance = Tolerance(cases, values, alternating);
    EXPECT_NEAR(r.max.value, BruteForce(cases, values, 1.0, alternating), tolerance) << what;
    EXPECT_NEAR(r.min.value, BruteForce(cases, values, -1.0, alternating), tolerance) << what;
}

// Along a member: every choice's diagram over the whole length, its extremes exact, against the
// envelope's, which must be the most extreme of them to the last bit.
void ExpectBruteForceAlong(const Analysis& a, const DesignFamily& family, std::size_t member,
                           const std::array<ResultEnvelope, 3>& envelope, const std::string& what) {
    // The family must hold at least one variable case here, since there is no pass without a
    // leader; the random models used with this check have three cases or more.
    std::vector<int> leaders;
    for (std::size_t k = 0; k < family.cases.size(); ++k) {
        if (family.cases[k].variable) {
            leaders.push_back(static_cast<int>(k));
        }
    }
    std::array<ActionRange, 3> worst{};
    // The zeros that worst starts with are not results: the flag makes the first choice fill in
    // all three kinds, so that a moment negative along the whole member is not hidden behind a
    // zero maximum.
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
        // Only the values are compared, not where they occur or which choice gives them, because
        // two choices may tie. Being exact, the check can fail if the order of the sums changes on
        // one side only.
        EXPECT_EQ(envelope[kind].max.value, worst[kind].max.value) << what << " kind " << kind;
        EXPECT_EQ(envelope[kind].min.value, worst[kind].min.value) << what << " kind " << kind;
    }
}

void ExpectBruteForceAlongEveryMember(const Analysis& a, const FamilyEnvelope& e,
                                      const std::string& family) {
    for (std::size_t mem = 0; mem < a.frame.members.size(); ++mem) {
        // The envelope names its family by index into the frame's families, and its members run in
        // the frame's order, so the same index serves for both.
        ExpectBruteForceAlong(a, a.frame.designFamilies[e.family], mem, e.members[mem],
                              Named(family + " member ", mem));
    }
}

TEST(Envelopes, EqualTheBruteForceOverEveryChoiceOnRandomFrames) {
    std::mt19937 random(20260101);
    for (int trial = 0; trial < 12; ++trial) {
        // The number of cases cycles through 3, 4 and 5, giving one to three variable cases. The
        // engine runs on from trial to trial, so a later frame depends on the draws of those
        // before it.
        const model::Model m = RandomModel(random, 3 + trial % 3);
        const Analysis a = Analyse(BuildFrame(m, model::NumberUnknowns(m)));
        const std::vector<FamilyEnvelope> envelopes = Envelopes(a);
        ASSERT_EQ(envelopes.size(), 4u);
        // One value per load case, refilled for each result. Index c means the same case in the
        // actions, in the family's cases and in the leading states of the analysis.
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
            ExpectBruteForceAlongEveryMember(a, e, family);
        }
    }
}

// A frame found by search where the choice that gives the smallest M of member 5 in the family
// RARA governs nowhere among the ends, the loads, the cases' extremes and the eighths of the
// member: it governs only where some case's M has changed sign.
TEST(Envelopes, FindAChoiceThatGovernsOnlyBetweenTheUsualStations) {
    const Analysis a = AnalyseRandom(257, 5);
    const std::vector<FamilyEnvelope> envelopes = Envelopes(a);
    for (const FamilyEnvelope& e : envelopes) {
        ExpectBruteForceAlongEveryMember(a, e, Named("family ", e.family));
    }
    // Index 1 is the family RARA and member index 4 is member 5. The pinned value also shows that
    // the seed still yields the frame that was searched for: with other loads the test could pass
    // without meeting this situation.
    EXPECT_NEAR(envelopes[1].members[4][kBending].min.value, -11.822882436138972, 1e-12);
}

TEST(Envelopes, HoldEveryGeneratedCombinationAndEveryPointAlongTheMembers) {
    const Analysis a = AnalyseRandom(7, 5);
    const std::vector<FamilyEnvelope> envelopes = Envelopes(a);
    for (const FamilyEnvelope& e : envelopes) {
        const DesignFamily& family = a.frame.designFamilies[e.family];
        for (std::size_t mem = 0; mem < a.frame.members.size(); ++mem) {
            const double length = a.frame.members[mem].properties.length;
            for (std::size_t g = 0; g < family.leadingOf.size(); ++g) {
                // The states of the combinations follow those of the cases, and firstCombination
                // counts within the combinations. With five cases and no combination written by
                // hand, the first one of the first family is state 5.
                const std::size_t state = a.frame.cases.size() + family.firstCombination + g;
                const MemberDiagram d(a.frame.members[mem].properties, a.LoadOn(state, mem),
                                      a.states[state].endForces[mem]);
                const auto ranges = d.Ranges();
                for (int kind = 0; kind < 3; ++kind) {
                    // The 1.0 keeps some slack where both extremes are close to zero, as for an
                    // action that nearly vanishes along the member.
                    const double slack = 1e-9 * (std::abs(ranges[kind].max.value) +
                                                 std::abs(ranges[kind].min.value) + 1.0);
                    EXPECT_LE(ranges[kind].max.value, e.members[mem][kind].max.value + slack);
                    EXPECT_GE(ranges[kind].min.value, e.members[mem][kind].min.value - slack);
                }
            }
            std::vector<Station> fine;
            // The 199 points lie strictly between the ends, 0.015 apart on a column. They are not
            // chosen to hit the extremes, so the checks on them are inequalities: no point may go
            // beyond the envelope.
            for (int k = 1; k < 200; ++k) {
                fine.push_back({length * k / 200.0, true});
            }
            const CaseActions actions = ActionsAt(a, mem, fine);
            for (int kind = 0; kind < 3; ++kind) {
                const ResultEnvelope& r = e.members[mem][kind];
                const double span = r.max.value - r.min.value;
                for (std::size_t s = 0; s < fine.size(); ++s) {
                    // At gives the actions of the cases at one station, one per case, in the form
                    // the brute force takes its values.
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
    // The frame is built but not solved: only the factors of its families are needed, and the
    // values are drawn at random, so this tests EnvelopeOf apart from the analysis.
    const Frame f = BuildFrame(m, model::NumberUnknowns(m));
    for (const DesignFamily& family : f.designFamilies) {
        for (int trial = 0; trial < 50; ++trial) {
            std::vector<double> values(family.cases.size());
            for (double& v : values) {
                v = value(random);
            }
            const double seismic = value(random);
            // The drawn term may be negative. It goes to both sides as it is, and the result must
            // depend on its magnitude only, since both signs are tried.
            ExpectBruteForce(family.cases, values.data(),
                             EnvelopeOf(family.cases, values.data(), seismic), "alternating",
                             seismic);
        }
    }
}

// The seismic family of a column with a mass at its free tip: one mode carries all the mass
// across, so E is the mass times Sd(T1) at the tip, the displacement Sd / omega^2 times mu_d.
TEST(SeismicEnvelopes, CantileverWithATipMassByHand) {
    const double L = 4.0, m = 9.0, H = 0.7, Hq = 0.4;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, L).Member(1, 1, 2).Support(1, 1, 1, 1);
    b.NodalLoad("G", 2, H, 0.0, 0.0).NodalLoad("Q", 2, Hq, 0.0, 0.0);
    model::Model model = b.model();
    model.caseActions = {{"G", ActionType::kG1, VariableCategory::kNone, 0, 0, 0, 1.3, 1.0},
                         {"Q", ActionType::kQ, VariableCategory::kB, 0.7, 0.5, 0.3, 1.5, 0.0}};
    model.nodalMasses = {{2, m, 0.0}};
    model.spectra = {SiteSpectrum("SLV")};
    const Analysis a = Analyse(BuildFrame(model, model::NumberUnknowns(model)));
    const std::vector<FamilyEnvelope> envelopes = Envelopes(a);
    ASSERT_EQ(envelopes.size(), 5u);
    const DesignFamily& family = a.frame.designFamilies[envelopes[4].family];
    ASSERT_EQ(family.family, CombinationFamily::kSeismic);
    EXPECT_EQ(a.frame.combinations[family.firstCombination].name, "SISMICA 1 (SLV, senza E)");

    // The tip's flexibility is the sum of bending, L^3 / 3EI, and shear, L / GAs; the period is 2
    // pi times the root of mass times flexibility. Without the shear part it would come out too
    // short for these members.
    const double T1 = 2.0 * std::numbers::pi * std::sqrt(m * (L * L * L / (3 * kEI) + L / kGAs));
    const model::ResponseSpectrum& s = model.spectra[0];
    const SpectrumShape shape = ShapeOf(s);
    const double Sd = DesignAcceleration(s, shape, T1);
    // From TC upwards the factor is q; below it, it grows as the period shortens, up to 5q - 4.
    // With q = 1.5 and TC / T1 = 2 it is 1 + 0.5 * 2 = 2, under the limit of 3.5. At T1 = TC both
    // branches give q.
    const double muD =
        std::min(T1 >= shape.TC ? s.q : 1.0 + (s.q - 1.0) * shape.TC / T1, 5.0 * s.q - 4.0);
    const double omega2 = 4.0 * std::numbers::pi * std::numbers::pi / (T1 * T1);
    const double psi2 = 0.3;
    // The permanent case counts in full, the variable one at psi2 or not at all, and E with the
    // sign that makes things worse. With g = 10, q = 4 and e = 5 the largest is 10 + 1.2 + 5 =
    // 16.2 and the smallest 10 + 0 - 5 = 5. The magnitude e must be positive, or the signs checked
    // below would not be decided.
    const auto expect = [&](const ResultEnvelope& r, double g, double q, double e,
                            const std::string& what) {
        const double tolerance = 1e-9 * (std::abs(g) + std::abs(q) + e);
        EXPECT_NEAR(r.max.value, g + std::max(psi2 * q, 0.0) + e, tolerance) << what;
        EXPECT_NEAR(r.min.value, g + std::min(psi2 * q, 0.0) - e, tolerance) << what;
        EXPECT_EQ(r.max.choice.alternating, 1) << what;
        EXPECT_EQ(r.min.choice.alternating, -1) << what;
    };
    const FamilyEnvelope& e = envelopes[4];
    const std::size_t tip = NodeIndex(a, 2), base = NodeIndex(a, 1);
    // Only the displacement takes muD; the reactions below come from the design acceleration
    // alone, m * Sd across and m * Sd * 4 as moment.
    expect(e.displacements[tip][kUx], a.states[0].displacements[tip][kUx],
           a.states[1].displacements[tip][kUx], muD * Sd / omega2, "tip ux");
    expect(e.reactions[base][kUx], a.states[0].reactions[base][kUx],
           a.states[1].reactions[base][kUx], m * Sd, "base Rx");
    expect(e.reactions[base][kRz], a.states[0].reactions[base][kRz],
           a.states[1].reactions[base][kRz], m * Sd * L, "base Mz");
    // Along the column the moments of the tip forces and of E all grow towards the base.
    const auto baseMoment = [&](std::size_t state) {
        return MemberDiagram(a.frame.members[0].properties, SpanLoad{},
                             a.states[state].endForces[0])
            .AtI()
            .M;
    };
    expect(e.members[0][kBending], baseMoment(0), baseMoment(1), m * Sd * L, "M");
    EXPECT_EQ(e.members[0][kBending].max.x, 0.0);
    expect(e.members[0][kShear], a.states[0].endForces[0](1), a.states[1].endForces[0](1), m * Sd,
           "T");
}

// A frame with masses under a spectrum, against a brute force over every choice: the nodes' and
// N's and T's envelopes exactly, M's found at least as extreme as on a fine grid and reached by
// the choice it names where it names it.
TEST(SeismicEnvelopes, AgainstEveryChoiceWithEitherSignOfE) {
    std::mt19937 random(31);
    model::Model m = RandomModel(random, 4);
    m.massCases = {{"C1", 0.0}};
    // The masses differ from node to node, from 0.08 at node 4 to 0.18 at node 9; the supported
    // nodes get none.
    for (int node = 4; node <= 9; ++node) {
        m.nodalMasses.push_back({node, 0.02 * node, 0.001});
    }
    m.spectra = {SiteSpectrum("SLV")};
    const Analysis a = Analyse(BuildFrame(m, model::NumberUnknowns(m)));
    const std::vector<FamilyEnvelope> envelopes = Envelopes(a);
    // The seismic family comes after the static ones, so its envelope is the last; the assertion
    // on its spectrum index confirms it.
    const FamilyEnvelope& e = envelopes.back();
    const DesignFamily& family = a.frame.designFamilies[e.family];
    ASSERT_EQ(family.spectrum, 0);
    const SpectrumResponse& r = a.seismic.spectra[0];
    std::vector<double> values(family.cases.size());
    for (std::size_t n = 0; n < a.frame.nodes.size(); ++n) {
        for (int k = 0; k < 3; ++k) {
            for (std::size_t c = 0; c < values.size(); ++c) {
                values[c] = a.states[c].displacements[n][k];
            }
            // The displacements of the spectrum are stored without their factor, so it is applied
            // here; the reactions below are taken as they are.
            ExpectBruteForce(family.cases, values.data(), e.displacements[n][k], Named("node ", n),
                             r.displacementFactor * r.displacements[n][k]);
            for (std::size_t c = 0; c < values.size(); ++c) {
                values[c] = a.states[c].reactions[n][k];
            }
            ExpectBruteForce(family.cases, values.data(), e.reactions[n][k], Named("reaction ", n),
                             r.reactions[n][k]);
        }
    }
    for (std::size_t mem = 0; mem < a.frame.members.size(); ++mem) {
        const double length = a.frame.members[mem].properties.length;
        const AlternatingActions seismic(a, family, mem);
        // The magnitudes along the member against the CQC of each mode's value there.
        EXPECT_NEAR(*seismic.At(kAxial, 0.3), r.endForces[mem](0), 1e-9 * r.endForces[mem](0));
        // No load acts along the member in a mode, so N and T are constant and any position must
        // give the value at the end.
        EXPECT_NEAR(*seismic.At(kShear, 0.3), r.endForces[mem](1), 1e-9 * r.endForces[mem](1));
        // M varies linearly in each mode, but its combination does not. Two uncorrelated modes
        // running from 3 to -3 and from 4 to 4 combine to 5 at both ends but to 4 at the middle,
        // so the modes have to be combined anew at each position, signs included.
        for (const double x : {0.0, 0.37 * length, length}) {
            Eigen::VectorXd modal(r.modesUsed);
            for (Eigen::Index i = 0; i < r.modesUsed; ++i) {
                const LoadState& mode = a.seismic.modeStates[static_cast<std::size_t>(i)];
                modal(i) = r.modalFactor(i) * MemberDiagram(a.frame.members[mem].properties,
                                                            SpanLoad{}, mode.endForces[mem])
                                                  .At(x)
                                                  .M;
            }
            const double cqc = CombineModal(r.correlation, modal);
            // The end moment in the tolerance keeps it meaningful where the modal moments nearly
            // cancel.
            EXPECT_NEAR(*seismic.At(kBending, x), cqc, 1e-9 * (cqc + r.endForces[mem](2)));
        }
        std::vector<Station> fine;
        for (int k = 0; k <= 400; ++k) {
            fine.push_back({length * k / 400.0, true});
        }
        const CaseActions actions = ActionsAt(a, mem, fine);
        for (int kind = 0; kind < 3; ++kind) {
            const ResultEnvelope& got = e.members[mem][kind];
            const double span = got.max.value - got.min.value;
            double finest = -1e300, lowest = 1e300;
            for (std::size_t st = 0; st < fine.size(); ++st) {
                // The magnitude of E depends on the position, so it is taken at each station and
                // added to the brute force there, not once for the whole member.
                const double alternating = *seismic.At(kind, fine[st].x);
                finest = std::max(finest,
                                  BruteForce(family.cases, actions.At(st, kind), 1.0, alternating));
                lowest = std::min(
                    lowest, BruteForce(family.cases, actions.At(st, kind), -1.0, alternating));
            }
            const std::string what = Named("member ", mem) + Named(" kind ", kind);
            // The true extreme of M may fall between two of the 401 stations, so the envelope may
            // go beyond the grid but not fall short of it.
            EXPECT_GE(got.max.value, finest - 1e-12 * span) << what;
            EXPECT_LE(got.min.value, lowest + 1e-12 * span) << what;
            // The bounds above would also hold for an envelope that is too wide. Rebuilding the
            // value from the choice it names, at the position it names, with E added by its sign,
            // shows that the extreme is really reached.
            for (const EnvelopeExtreme& extreme : {got.max, got.min}) {
                const MemberDiagram d = ChoiceDiagram(a, family, mem, extreme.choice);
                const Actions at = d.At(extreme.x);
                const double own = kind == kAxial ? at.N : kind == kShear ? at.T : at.M;
                EXPECT_NEAR(extreme.value,
                            own + extreme.choice.alternating * *seismic.At(kind, extreme.x),
                            1e-9 * span)
                    << what;
            }
        }
    }
}

} // namespace
} // namespace orv::solver::testing
