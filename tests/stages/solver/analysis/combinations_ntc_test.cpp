// The generated combinations of each family against the code's formulas, written out by hand.
#include "solver/analysis/combinations_ntc.h"

#include "frame_fixture.h"

namespace orv::solver::testing {
namespace {

using model::ActionType;
using model::CombinationFamily;
using model::VariableCategory;

// G1, G2, a live load of category A, snow below 1000 m and a special roof (K) with given psi:
// each case a nodal load on a cantilever, so that the frame can be solved.
model::Model Cases(std::vector<model::FamilyRequest> families = {}) {
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, 3).Member(1, 1, 2).Support(1, 1, 1, 1);
    for (const char* name : {"G1", "G2", "Qa", "Qn", "Qk"}) {
        b.NodalLoad(name, 2, 1, 0, 0);
    }
    b.Combine("a mano", "G1", 2.0);
    model::Model m = b.model();
    m.caseActions = {{"G1", ActionType::kG1, VariableCategory::kNone, 0, 0, 0, 1.3, 1.0},
                     {"G2", ActionType::kG2, VariableCategory::kNone, 0, 0, 0, 1.5, 0.8},
                     {"Qa", ActionType::kQ, VariableCategory::kA, 0.7, 0.5, 0.3, 1.5, 0.0},
                     {"Qn", ActionType::kQ, VariableCategory::kSnow, 0.5, 0.2, 0.0, 1.5, 0.0},
                     {"Qk", ActionType::kQ, VariableCategory::kK, 0.6, 0.4, 0.2, 1.5, 0.0}};
    m.families = std::move(families);
    return m;
}

struct Expected {
    std::string name;
    // Factors of G1, G2, Qa, Qn, Qk; a zero factor leaves the case out.
    std::array<double, 5> factors;
};

void ExpectCombinations(const Frame& f, std::size_t first, const std::vector<Expected>& expected) {
    ASSERT_EQ(f.combinations.size(), first + expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const Combination& c = f.combinations[first + k];
        EXPECT_EQ(c.name, expected[k].name);
        std::array<double, 5> factors{};
        for (const CombinationTerm& t : c.terms) {
            factors[static_cast<std::size_t>(t.loadCase)] = t.coefficient;
            EXPECT_NE(t.coefficient, 0.0) << c.name;
        }
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_DOUBLE_EQ(factors[i], expected[k].factors[i]) << c.name << " case " << i;
        }
    }
}

TEST(CombinationsNtc, EachFamilyByTheFormulasOneCombinationPerLeadingCase) {
    const Frame f = BuildFrame(Cases(), model::NumberUnknowns(Cases()));
    ASSERT_EQ(f.designFamilies.size(), 4u);
    EXPECT_EQ(f.combinations[0].name, "a mano");
    ExpectCombinations(f, 1,
                       {// gG1 G1 + gG2 G2 + gQ Qk1 + gQ psi0 Qk2 + gQ psi0 Qk3
                        {"SLU 1 (Qa principale)", {1.3, 1.5, 1.5, 0.75, 0.9}},
                        {"SLU 2 (Qn principale)", {1.3, 1.5, 1.05, 1.5, 0.9}},
                        {"SLU 3 (Qk principale)", {1.3, 1.5, 1.05, 0.75, 1.5}},
                        // G1 + G2 + Qk1 + psi0 Qk2 + psi0 Qk3
                        {"RARA 1 (Qa principale)", {1, 1, 1, 0.5, 0.6}},
                        {"RARA 2 (Qn principale)", {1, 1, 0.7, 1, 0.6}},
                        {"RARA 3 (Qk principale)", {1, 1, 0.7, 0.5, 1}},
                        // G1 + G2 + psi1 Qk1 + psi2 Qk2 + psi2 Qk3
                        {"FREQUENTE 1 (Qa principale)", {1, 1, 0.5, 0, 0.2}},
                        {"FREQUENTE 2 (Qn principale)", {1, 1, 0.3, 0.2, 0.2}},
                        {"FREQUENTE 3 (Qk principale)", {1, 1, 0.3, 0, 0.4}},
                        // G1 + G2 + psi2 Qk1 + psi2 Qk2 + psi2 Qk3: no case leads, one combination
                        {"QUASI_PERMANENTE 1", {1, 1, 0.3, 0, 0.2}}});
}

TEST(CombinationsNtc, OnlyTheFamiliesAskedForAndNoneWithoutCases) {
    const model::Model m = Cases({{CombinationFamily::kCharacteristic}});
    const Frame f = BuildFrame(m, model::NumberUnknowns(m));
    ASSERT_EQ(f.designFamilies.size(), 1u);
    EXPECT_EQ(f.combinations.size(), 4u);
    EXPECT_EQ(f.combinations[1].name, "RARA 1 (Qa principale)");

    model::Model plain = Cases();
    plain.caseActions.clear();
    const Frame p = BuildFrame(plain, model::NumberUnknowns(plain));
    EXPECT_TRUE(p.designFamilies.empty());
    EXPECT_EQ(p.combinations.size(), 1u);
}

// With spectra, the seismic family comes too, one per spectrum: G1 + G2 + psi2 Qk, E apart.
TEST(CombinationsNtc, OneSeismicFamilyPerSpectrumWithEApart) {
    model::Model m = Cases();
    const model::ResponseSpectrum spectrum = SiteSpectrum("SLV x");
    m.spectra = {spectrum};
    const Frame one = BuildFrame(m, model::NumberUnknowns(m));
    ASSERT_EQ(one.designFamilies.size(), 5u);
    EXPECT_EQ(FamilyLabel(one, one.designFamilies[4]), "SISMICA");
    ExpectCombinations(one, 11, {{"SISMICA 1 (SLV x, senza E)", {1, 1, 0.3, 0, 0.2}}});

    m.spectra.push_back(spectrum);
    m.spectra.back().name = "SLV-y";
    m.spectra.back().direction = model::SpectrumDirection::kVertical;
    m.families = {{CombinationFamily::kSeismic}};
    const Frame two = BuildFrame(m, model::NumberUnknowns(m));
    ASSERT_EQ(two.designFamilies.size(), 2u);
    EXPECT_EQ(two.designFamilies[1].spectrum, 1);
    EXPECT_EQ(FamilyLabel(two, two.designFamilies[0]), "SISMICA_SLV_x");
    EXPECT_EQ(FamilyLabel(two, two.designFamilies[1]), "SISMICA_SLV_y");
    ExpectCombinations(two, 1,
                       {{"SISMICA 1 (SLV x, senza E)", {1, 1, 0.3, 0, 0.2}},
                        {"SISMICA 1 (SLV-y, senza E)", {1, 1, 0.3, 0, 0.2}}});
    EXPECT_EQ(DescribeChoice(two, two.designFamilies[1], {-1, 0b100, -1}),
              "SISMICA 1 (SLV-y, senza E), Qa assente, -E");
}

TEST(CombinationsNtc, PermanentCasesAloneGiveOneCombinationPerFamily) {
    model::Model m = Cases({{CombinationFamily::kUltimate}});
    m.caseActions[2].type = m.caseActions[3].type = m.caseActions[4].type = ActionType::kP;
    m.caseActions[2].gammaUnfavourable = m.caseActions[3].gammaUnfavourable =
        m.caseActions[4].gammaUnfavourable = 1.0;
    const Frame f = BuildFrame(m, model::NumberUnknowns(m));
    ExpectCombinations(f, 1, {{"SLU 1", {1.3, 1.5, 1, 1, 1}}});
}

TEST(CombinationsNtc, GeneratedCombinationsAreSolvedBySuperposition) {
    const model::Model m = Cases({{CombinationFamily::kUltimate}});
    const Analysis a = Analyse(BuildFrame(m, model::NumberUnknowns(m)));
    // Every case pushes node 2 by a unit force: SLU 2 by 1.3 + 1.5 + 1.05 + 1.5 + 0.9.
    const std::size_t slu2 = 5 + 2;
    EXPECT_EQ(a.states[slu2].name, "SLU 2 (Qn principale)");
    const double sum = 1.3 + 1.5 + 1.5 * 0.7 + 1.5 + 1.5 * 0.6;
    EXPECT_REL(a.states[slu2].reactions[0][kUx], -sum);
}

} // namespace
} // namespace orv::solver::testing
