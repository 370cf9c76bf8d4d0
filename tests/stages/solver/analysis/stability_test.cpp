// The stability checks a model asks for: alpha_cr of a combination, and the P-Delta analysis
// against the closed form of a cantilever under an axial and a lateral tip load.
#include "frame_fixture.h"
#include "solver/analysis/buckling.h"
#include "solver/analysis/stability.h"

namespace orv::solver::testing {
namespace {

constexpr double kH = 4.0;

// A cantilever column without shear deformation, P down and Hx across at the top.
ModelBuilder Column(double P, double Hx) {
    ModelBuilder b;
    b.Section(2, kA, kI, 0.0);
    b.Node(1, 0, 0).Node(2, 0, kH).Member(1, 1, 2, false, false, 2).Support(1, 1, 1, 1);
    b.NodalLoad("G", 2, 0, -P, 0).NodalLoad("V", 2, Hx, 0, 0);
    b.Combine("SLU", "G", 1.0).Combine("SLU", "V", 1.0);
    return b;
}

TEST(Stability, PDeltaTipDeflectionOfACantileverIsTheClosedForm) {
    const double P = 1500.0, Hx = 20.0;
    Analysis a = Solve(Column(P, Hx));
    CheckStability(a, {{"SLU", true}});
    ASSERT_EQ(a.stability.size(), 1u);
    const StabilityCheck& check = a.stability[0];
    ASSERT_TRUE(check.secondOrderProblem.empty()) << check.secondOrderProblem;
    const LoadState& second = a.states[check.secondOrderState];
    EXPECT_EQ(second.name, "SLU (II ordine)");
    const double k = std::sqrt(P / kEI);
    const double expected = Hx / (P * k) * (std::tan(k * kH) - k * kH);
    const double tip = second.displacements[NodeIndex(a, 2)][kUx];
    EXPECT_NEAR(tip, expected, 1e-6 * expected);
    const double first = a.states[2].displacements[NodeIndex(a, 2)][kUx];
    EXPECT_NEAR(check.swayAmplification, expected / first, 1e-6 * expected / first);
    // The base takes H and the moment of both loads on the deformed column.
    EXPECT_NEAR(Reaction(a, 1, check.secondOrderState)[kRz], Hx * kH + P * expected,
                1e-6 * Hx * kH);
    EXPECT_LT(second.equilibrium.relativeError, 1e-12);
    const double Pcr = 3.14159265358979323846 * 3.14159265358979323846 * kEI / (4 * kH * kH);
    EXPECT_NEAR(check.alpha, Pcr / P, 1e-6 * Pcr / P);
}

TEST(Stability, NoPDeltaWhereTheFrameIsUnstableOrNotCompressed) {
    const double Pcr = 3.14159265358979323846 * 3.14159265358979323846 * kEI / (4 * kH * kH);
    Analysis a = Solve(Column(1.2 * Pcr, 5.0));
    CheckStability(a, {{"SLU", true}, {"V", false}});
    ASSERT_EQ(a.stability.size(), 2u);
    EXPECT_NEAR(a.stability[0].alpha, 1 / 1.2, 1e-6);
    EXPECT_NE(a.stability[0].secondOrderProblem.find("alfa_cr <= 1"), std::string::npos);
    EXPECT_EQ(a.states.size(), 3u);
    EXPECT_FALSE(a.stability[1].compressed);
    EXPECT_THROW(CheckStability(a, {{"SLE", false}}), ModelError);
    EXPECT_THROW(CheckStability(a, {{"RARA", false}}), ModelError) << "no CASI, no families";
}

// The column under G, wind and snow, its cases given their kinds of action: a family's name
// checks each of the family's generated combinations under its own name, while a combination
// written by hand under that name keeps it.
TEST(Stability, AFamilyNameChecksEachOfItsGeneratedCombinations) {
    const double P = 1500.0;
    const double Pcr = 3.14159265358979323846 * 3.14159265358979323846 * kEI / (4 * kH * kH);
    for (const bool byHand : {false, true}) {
        ModelBuilder b = Column(P, 20.0);
        b.NodalLoad("N", 2, 0, -0.5 * P, 0);
        model::Model m = b.model();
        if (!byHand) {
            m.combinations.clear();
        }
        m.caseActions = {
            {"G", model::ActionType::kG1, model::VariableCategory::kNone, 0, 0, 0, 1.3, 1.0},
            {"V", model::ActionType::kQ, model::VariableCategory::kWind, 0.6, 0.2, 0, 1.5, 0},
            {"N", model::ActionType::kQ, model::VariableCategory::kSnow, 0.5, 0.2, 0, 1.5, 0}};
        m.stability = {{"SLU", true}};
        Analysis a = Analyse(BuildFrame(m, model::NumberUnknowns(m)));
        CheckStability(a, m.stability);
        const Frame& f = a.frame;
        const DesignFamily& slu = f.designFamilies.front();
        ASSERT_EQ(slu.family, model::CombinationFamily::kUltimate);
        std::vector<std::size_t> expected;
        for (std::size_t g = 0; g < slu.leadingOf.size(); ++g) {
            expected.push_back(f.cases.size() + slu.firstCombination + g);
        }
        if (byHand) {
            expected = {f.cases.size()};
        }
        ASSERT_GE(slu.leadingOf.size(), 2u);
        ASSERT_EQ(a.stability.size(), expected.size()) << byHand;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const StabilityCheck& check = a.stability[k];
            const LoadState& state = a.states[expected[k]];
            EXPECT_EQ(check.state, expected[k]);
            EXPECT_EQ(check.name, state.name);
            EXPECT_EQ(a.states[check.secondOrderState].name, state.name + " (II ordine)");
            const double compression = -AxialForces(state)[0];
            EXPECT_NEAR(check.alpha * compression, Pcr, 1e-6 * Pcr) << check.name;
        }
    }
}

} // namespace
} // namespace orv::solver::testing
