// Stiffnesses far apart: a portal whose beam is made rigid with a huge modulus is solved, to the
// closed form of a rigid beam within the digits its warning states, or refused as ill-conditioned
// when too few digits would be left; never taken for a mechanism.
#include "frame_fixture.h"
#include "solver/analysis/conditioning.h"
#include "solver/analysis/mechanism.h"

namespace orv::solver::testing {
namespace {

// The portal with a rigid beam: the beam sways by u and turns by `turn`, carried by the two
// fixed-base Timoshenko columns bending and, against the turn, stretching and shortening.
struct RigidBeamSway {
    double u;
    double turn;
};

RigidBeamSway RigidBeamClosedForm() {
    const double h = kPortalHeight, b = kPortalWidth;
    const double phi = 12 * kEI / (kGAs * h * h);
    // A column's stiffness at its top, sideways and in rotation (global, rotation anticlockwise).
    const double sideways = 12 * kEI / (h * h * h * (1 + phi));
    const double coupling = 6 * kEI / (h * h * (1 + phi));
    const double rotation = (4 + phi) * kEI / (h * (1 + phi));
    // The turn lifts one column top by turn b/2 and lowers the other as much.
    const double a11 = 2 * sideways, a12 = 2 * coupling;
    const double a22 = 2 * rotation + kEA / h * b * b / 2;
    const double det = a11 * a22 - a12 * a12;
    return {kPortalLoad * a22 / det, -kPortalLoad * a12 / det};
}

TEST(IllConditioning, RigidBeamIsSolvedWithinTheDigitsItsWarningStates) {
    const RigidBeamSway sway = RigidBeamClosedForm();
    for (const double beamModulus : {1e18, 1e19}) {
        SCOPED_TRACE(beamModulus);
        const Analysis a = Analyse(Build(Portal(beamModulus)));
        const double condition = a.record.conditionEstimate;
        EXPECT_NE(ConditionWarning(condition).find("mal condizionato"), std::string::npos)
            << condition;
        // The warning counts the digits that rounding magnified by the condition leaves.
        const double tolerance = 10 * condition * 0x1p-53;
        for (const int node : {2, 3}) {
            const auto u = Displacement(a, node);
            EXPECT_NEAR(u[kUx], sway.u, tolerance * sway.u) << "node " << node;
            EXPECT_NEAR(u[kRz], sway.turn, tolerance * std::abs(sway.turn)) << "node " << node;
        }
        EXPECT_NEAR(Displacement(a, 2)[kUy], -sway.turn * kPortalWidth / 2,
                    tolerance * std::abs(sway.turn) * kPortalWidth / 2);
        EXPECT_NEAR(Reaction(a, 1)[kUx] + Reaction(a, 4)[kUx], -kPortalLoad,
                    tolerance * kPortalLoad);
    }
    EXPECT_EQ(ConditionWarning(Analyse(Build(Portal(kE))).record.conditionEstimate), "");
}

TEST(IllConditioning, TooRigidABeamIsRefusedAsIllConditionedNotAsAMechanism) {
    for (const double beamModulus : {1e21, 1e25}) {
        SCOPED_TRACE(beamModulus);
        try {
            Analyse(Build(Portal(beamModulus)));
            ADD_FAILURE() << "solved";
        } catch (const MechanismError& e) {
            ADD_FAILURE() << e.what();
        } catch (const ModelError& e) {
            EXPECT_NE(std::string(e.what()).find("mal condizionato"), std::string::npos)
                << e.what();
        }
    }
}

} // namespace
} // namespace orv::solver::testing
