// The lumped masses against the statics of each load worked by hand: a member load goes to the
// member's ends as a simply supported member carries it, its vertical component only.
#include "frame_fixture.h"

namespace orv::solver::testing {
namespace {

using model::LoadDirection;

TEST(MassMatrix, LoadsOfTheMassCasesBecomeMassesWhereTheyAct) {
    ModelBuilder b;
    b.Material(2, kE, kG, 25.0); // 0.25 a metre on the section of area 0.01
    b.Node(1, 0, 0).Node(2, 4, 0).Node(3, 7, 4);
    b.Member(1, 1, 2, false, false, 1, 2).Member(2, 2, 3, false, false, 1, 2);
    b.Support(1, 1, 1, 1).Support(3, 1, 1, 0);
    b.Point("G", 1, LoadDirection::kGlobalY, -20.0, 1.0);
    b.Distributed("G", 1, LoadDirection::kGlobalY, -6.0, -10.0);
    b.Distributed("G", 1, LoadDirection::kGlobalX, 50.0, 50.0);
    // Across the member at 0.6, 0.8: the vertical component is 0.6 of it.
    b.Distributed("G", 2, LoadDirection::kLocalY, -10.0, -10.0);
    b.NodalLoad("G", 2, 7.0, -8.0, 3.0);
    b.SelfWeight("G", 1.0);
    b.NodalLoad("Q", 2, 0.0, -100.0, 0.0);
    model::Model m = b.model();
    m.massCases = {{"G", 0.5}};
    m.nodalMasses = {{3, 2.0, 0.3}};
    m.spectra = {{"S", model::SpectrumDirection::kHorizontal, 0.25, 2.5, 0.3,
                  model::SoilCategory::kA, model::Topography::kT1, 1.0, 5.0, 10.0, 0}};
    const Frame f = BuildFrame(m, model::NumberUnknowns(m));
    // Weights: the point load 15 and 5, the trapezoid 32 as 14.667 and 17.333 (its moment
    // about node 1, 6 * 16 / 2 + 4 * 16 / 3, over 4), self weight 0.5 and 0.625 each end, the
    // inclined member's 0.6 * 10 * 5 = 30 half each, the nodal 8; over g = 10, times 0.5.
    const double w1 = 15.0 + (32.0 - 208.0 / 12.0) + 0.5;
    const double w2 = 5.0 + 208.0 / 12.0 + 0.5 + 15.0 + 0.625 + 8.0;
    const double w3 = 15.0 + 0.625;
    const double expected[3][3] = {{w1 / 20.0, w1 / 20.0, 0.0},
                                   {w2 / 20.0, w2 / 20.0, 0.0},
                                   {w3 / 20.0 + 2.0, w3 / 20.0 + 2.0, 0.3}};
    ASSERT_EQ(f.masses.size(), 3u);
    for (std::size_t n = 0; n < 3; ++n) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(f.masses[n][static_cast<std::size_t>(c)], expected[n][c], 1e-12)
                << "node " << n + 1 << " component " << c;
        }
    }
}

// Without MASSE the kinds of action give the masses: G1 + G2 + psi2 Q, prestress and a variable
// action of psi2 0 left out; MASSE, when given, wins.
TEST(MassMatrix, WithoutMassCasesTheQuasiPermanentLoadsBecomeMasses) {
    using model::ActionType;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, 3).Member(1, 1, 2).Support(1, 1, 1, 1);
    b.NodalLoad("G1", 2, 0.0, -10.0, 0.0);
    b.NodalLoad("G2", 2, 0.0, -4.0, 0.0);
    b.NodalLoad("P", 2, 0.0, -50.0, 0.0);
    b.NodalLoad("Qb", 2, 0.0, -20.0, 0.0);
    b.NodalLoad("vento", 2, 3.0, -100.0, 0.0);
    model::Model m = b.model();
    m.caseActions = {{"G1", ActionType::kG1},
                     {"G2", ActionType::kG2},
                     {"P", ActionType::kP},
                     {"Qb", ActionType::kQ, model::VariableCategory::kB, 0.7, 0.5, 0.3},
                     {"vento", ActionType::kQ, model::VariableCategory::kWind, 0.6, 0.2, 0.0}};
    m.spectra = {{"S", model::SpectrumDirection::kHorizontal, 0.25, 2.5, 0.3,
                  model::SoilCategory::kA, model::Topography::kT1, 1.0, 5.0, 10.0, 0}};
    struct Case {
        std::vector<model::MassCase> massCases;
        double expected;
    };
    for (const Case& c : {Case{{}, (10.0 + 4.0 + 0.3 * 20.0) / 10.0}, Case{{{"P", 1.0}}, 5.0}}) {
        m.massCases = c.massCases;
        const Frame f = BuildFrame(m, model::NumberUnknowns(m));
        ASSERT_EQ(f.masses.size(), 2u);
        EXPECT_NEAR(f.masses[1][kUx], c.expected, 1e-12);
        EXPECT_NEAR(f.masses[1][kUy], c.expected, 1e-12);
    }
}

TEST(MassMatrix, UpwardLoadsGivingANegativeMassAreRefused) {
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, 3).Member(1, 1, 2).Support(1, 1, 1, 1);
    b.NodalLoad("G", 2, 0.0, 5.0, 0.0);
    model::Model m = b.model();
    m.massCases = {{"G", 1.0}};
    EXPECT_THROW(BuildFrame(m, model::NumberUnknowns(m)), ModelError);
}

} // namespace
} // namespace orv::solver::testing
