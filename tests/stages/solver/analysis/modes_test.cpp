// Modes and the seismic response against closed forms and against a dense solve of the same
// stiffness and mass.
#include <Eigen/Eigenvalues>
#include <numbers>

#include "frame_fixture.h"
#include "solver/analysis/cqc.h"
#include "solver/analysis/modes.h"
#include "solver/analysis/stiffness.h"

namespace orv::solver::testing {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

Analysis SolveWith(model::Model m) {
    return Analyse(BuildFrame(m, model::NumberUnknowns(m)));
}

const Mode* ModeAlong(const Analysis& a, int direction) {
    for (const Mode& m : a.seismic.modes) {
        if (m.massRatio[static_cast<std::size_t>(direction)] > 0.5) {
            return &m;
        }
    }
    ADD_FAILURE() << "no mode along " << direction;
    return nullptr;
}

// A column with a mass at its free tip and none elsewhere, standing in several directions.
TEST(Modes, CantileverWithATipMass) {
    const double L = 3.5, m = 12.0;
    for (const double angle : {0.5, 0.3, -0.2}) {
        const double c = std::cos(angle * std::numbers::pi), s = std::sin(angle * std::numbers::pi);
        ModelBuilder b;
        b.Node(1, 0, 0).Node(2, c * L, s * L).Member(1, 1, 2).Support(1, 1, 1, 1);
        model::Model model = b.model();
        model.nodalMasses = {{2, m, 0.0}};
        const Analysis a = SolveWith(model);
        ASSERT_EQ(a.seismic.modes.size(), 2u);
        const double bending = kTwoPi * std::sqrt(m * (L * L * L / (3 * kEI) + L / kGAs));
        const double axial = kTwoPi * std::sqrt(m * L / kEA);
        EXPECT_REL(a.seismic.modes[0].period, bending);
        EXPECT_REL(a.seismic.modes[1].period, axial);
        // The bending mode moves the mass across the column: its share of each direction.
        EXPECT_NEAR(a.seismic.modes[0].massRatio[kUx], s * s, 1e-12);
        EXPECT_NEAR(a.seismic.modes[0].massRatio[kUy], c * c, 1e-12);
        EXPECT_NEAR(a.seismic.modes[1].massRatio[kUx], c * c, 1e-12);
    }
}

// Two storeys on columns whose ends cannot turn: the 2 x 2 eigenproblem of the storey
// stiffnesses and the floor masses.
TEST(Modes, TwoStoreyShearFrame) {
    const double h = 3.0, m1 = 20.0, m2 = 12.0;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, h).Node(3, 0, 2 * h).Member(1, 1, 2).Member(2, 2, 3);
    b.Support(1, 1, 1, 1).Support(2, 0, 1, 1).Support(3, 0, 1, 1);
    model::Model model = b.model();
    model.nodalMasses = {{2, m1, 0.0}, {3, m2, 0.0}};
    const Analysis a = SolveWith(model);
    const double phi = 12 * kEI / (kGAs * h * h);
    const double k = 12 * kEI / (h * h * h * (1 + phi));
    // det([2k - w m1, -k; -k, k - w m2]) = 0.
    const double qa = m1 * m2, qb = -(2 * k * m2 + k * m1), qc = k * k;
    const double root = std::sqrt(qb * qb - 4 * qa * qc);
    const double w1 = (-qb - root) / (2 * qa), w2 = (-qb + root) / (2 * qa);
    ASSERT_EQ(a.seismic.modes.size(), 2u);
    EXPECT_REL(a.seismic.modes[0].omega2, w1);
    EXPECT_REL(a.seismic.modes[1].omega2, w2);
    // First shape: the top moves (2k - w1 m1) / k times the first floor.
    const Eigen::VectorXd& shape = a.seismic.modes[0].shape;
    const int e2 = a.frame.nodes[NodeIndex(a, 2)].equation[kUx];
    const int e3 = a.frame.nodes[NodeIndex(a, 3)].equation[kUx];
    EXPECT_REL(shape(e3) / shape(e2), (2 * k - w1 * m1) / k);
    EXPECT_NEAR(a.seismic.modes[0].massRatio[kUx] + a.seismic.modes[1].massRatio[kUx], 1.0, 1e-13);
}

// A frame of `bays` x `storeys` with what a plain grid lacks: hinges, springs under the bases,
// inclined braces, members loaded in a mass case (self weight, span and nodal loads) and nodal
// masses with rotational inertia.
model::Model IrregularFrame(int bays, int storeys) {
    ModelBuilder b;
    b.Material(2, 30e6, 12.5e6, 25.0).Section(2, 0.09, 6.75e-4, 0.075);
    const auto id = [bays](int column, int floor) { return floor * (bays + 1) + column + 1; };
    for (int f = 0; f <= storeys; ++f) {
        for (int c = 0; c <= bays; ++c) {
            b.Node(id(c, f), 4.0 * c + (f % 2) * 0.1 * c, 3.0 * f + 0.2 * (c % 3));
        }
    }
    int member = 0;
    for (int f = 0; f < storeys; ++f) {
        for (int c = 0; c <= bays; ++c) {
            b.Member(++member, id(c, f), id(c, f + 1), false, false, 2, 2);
        }
        for (int c = 0; c < bays; ++c) {
            b.Member(++member, id(c, f + 1), id(c + 1, f + 1), c % 2 == 0, false, 2, 2);
            b.Distributed("G", member, model::LoadDirection::kGlobalY, -20.0 - c, -15.0);
            if ((c + f) % 3 == 0) {
                b.Member(++member, id(c, f), id(c + 1, f + 1), true, true);
            }
        }
    }
    b.Point("G", 2 * bays + 1, model::LoadDirection::kLocalY, -30.0, 1.5);
    b.NodalLoad("G", id(bays, storeys), 0.0, -40.0, 0.0);
    b.SelfWeight("G", 1.0);
    for (int c = 0; c <= bays; ++c) {
        if (c == 1) {
            b.Spring(id(c, 0), 1e5, 2e6, 5e4).Support(id(c, 0), 0, 0, 0);
        } else {
            b.Support(id(c, 0), 1, 1, c % 2 == 0);
        }
    }
    model::Model m = b.model();
    m.massCases = {{"G", 1.0}};
    m.nodalMasses = {{id(0, storeys), 3.0, 0.8}, {id(bays, 1), 1.5, 0.2}};
    m.spectra = {SiteSpectrum("SLV", model::SpectrumDirection::kHorizontal, 10)};
    return m;
}

// The lowest periods and shapes against Eigen's dense solver of the same K and M, taken as
// M x = (1 / omega^2) K x since M is singular.
void CompareWithDense(const model::Model& model, std::size_t modes) {
    const Analysis a = SolveWith(model);
    const Frame& f = a.frame;
    const SparseMatrix full = AssembleStiffness(f).upper.selfadjointView<Eigen::Upper>();
    const Eigen::MatrixXd K = full;
    Eigen::VectorXd mass = Eigen::VectorXd::Zero(f.unknowns);
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        for (int c = 0; c < 3; ++c) {
            if (f.nodes[n].equation[c] >= 0) {
                mass(f.nodes[n].equation[c]) = f.masses[n][c];
            }
        }
    }
    const Eigen::MatrixXd M = mass.asDiagonal();
    const Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> dense(M, K);
    ASSERT_GE(a.seismic.modes.size(), modes);
    for (std::size_t i = 0; i < modes; ++i) {
        const Eigen::Index k = f.unknowns - 1 - static_cast<Eigen::Index>(i);
        const double period = kTwoPi * std::sqrt(dense.eigenvalues()(k));
        EXPECT_NEAR(a.seismic.modes[i].period, period, 1e-9 * period) << "mode " << i + 1;
        Eigen::VectorXd shape = dense.eigenvectors().col(k);
        shape /= std::sqrt(shape.dot(M * shape));
        EXPECT_NEAR(std::abs(shape.dot(M * a.seismic.modes[i].shape)), 1.0, 1e-9)
            << "mode " << i + 1;
    }
}

TEST(Modes, IrregularFrameAgainstADenseSolve) {
    CompareWithDense(IrregularFrame(2, 2), 10);
}

// Enough massive unknowns for the iterative solver.
TEST(Modes, LargerIrregularFrameAgainstADenseSolve) {
    CompareWithDense(IrregularFrame(9, 14), 10);
}

TEST(Modes, ParticipatingMassesOfAllModesSumToOne) {
    const model::Model m = IrregularFrame(2, 2);
    const Frame f = BuildFrame(m, model::NumberUnknowns(m));
    const Stiffness k = AssembleStiffness(f);
    const Factorization factor(k.upper);
    Eigen::VectorXd mass = Eigen::VectorXd::Zero(f.unknowns);
    Eigen::VectorXd rx = Eigen::VectorXd::Zero(f.unknowns), ry = rx;
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        for (int c = 0; c < 3; ++c) {
            if (const int e = f.nodes[n].equation[c]; e >= 0) {
                mass(e) = f.masses[n][c];
                if (c != kRz) {
                    (c == kUx ? rx : ry)(e) = 1.0;
                }
            }
        }
    }
    const std::vector<Vibration> all = LowestVibrations(factor, mass, f.unknowns);
    EXPECT_EQ(static_cast<Eigen::Index>(all.size()), (mass.array() > 0.0).count());
    double x = 0.0, y = 0.0;
    for (const Vibration& v : all) {
        x += std::pow(v.shape.dot(mass.cwiseProduct(rx)), 2);
        y += std::pow(v.shape.dot(mass.cwiseProduct(ry)), 2);
    }
    EXPECT_NEAR(x / rx.dot(mass.cwiseProduct(rx)), 1.0, 1e-12);
    EXPECT_NEAR(y / ry.dot(mass.cwiseProduct(ry)), 1.0, 1e-12);
}

// The rule: modes up to 85 % and every one above 5 %, within the spectrum's limit, with a
// warning when the limit stops it short.
TEST(Modes, ModesTakenByTheRule) {
    model::Model m = IrregularFrame(2, 3);
    m.spectra = {SiteSpectrum("X", model::SpectrumDirection::kHorizontal),
                 SiteSpectrum("X1", model::SpectrumDirection::kHorizontal, 1)};
    const Analysis a = SolveWith(m);
    const SpectrumResponse& free = a.seismic.spectra[0];
    double sum = 0.0;
    for (int i = 0; i < free.modesUsed; ++i) {
        sum += a.seismic.modes[static_cast<std::size_t>(i)].massRatio[kUx];
    }
    EXPECT_GE(sum, 0.85);
    EXPECT_NEAR(free.massReached, sum, 1e-15);
    // The last mode taken is needed to reach 85 %, or above 5 % itself.
    const double last =
        a.seismic.modes[static_cast<std::size_t>(free.modesUsed - 1)].massRatio[kUx];
    EXPECT_TRUE(sum - last < 0.85 || last > 0.05);
    for (std::size_t i = static_cast<std::size_t>(free.modesUsed); i < a.seismic.modes.size();
         ++i) {
        EXPECT_LE(a.seismic.modes[i].massRatio[kUx], 0.05);
    }
    EXPECT_EQ(a.seismic.spectra[1].modesUsed, 1);
    ASSERT_EQ(a.seismic.warnings.size(), 1u);
    // Both parts of the rule left unmet by the limit, each said.
    const std::string& warning = a.seismic.warnings[0];
    EXPECT_EQ(warning.find("spettro \"X1\", limitato a 1 modo: la massa partecipante in X e' il "),
              0u)
        << warning;
    EXPECT_NE(warning.find("meno dell'85 % richiesto; inoltre il modo "), std::string::npos)
        << warning;
    EXPECT_NE(warning.find("resta escluso benche' sopra il 5 %"), std::string::npos) << warning;
}

// A heavy flexible column (91 % of the mass), thirteen light long cantilevers swaying vertically
// and a stiff short column (8.5 %): the first twelve modes reach 85 % in X, but the stiff
// column's mode, found only later, carries more than 5 % and must be taken.
model::Model LateSignificantMode() {
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, 3).Member(1, 1, 2).Support(1, true, true, true);
    b.Node(3, 2, 0).Node(4, 2, 0.5).Member(2, 3, 4).Support(3, true, true, true);
    for (int k = 0; k < 13; ++k) {
        const int base = 10 + 2 * k, y = 2 + k;
        b.Node(base, 5, y).Node(base + 1, 9 + 0.1 * k, y).Member(3 + k, base, base + 1);
        b.Support(base, true, true, true);
    }
    model::Model m = b.model();
    m.nodalMasses = {{2, 86.0, 0.0}, {4, 8.0, 0.0}};
    for (int k = 0; k < 13; ++k) {
        m.nodalMasses.push_back({11 + 2 * k, 0.05, 0.0});
    }
    return m;
}

TEST(Modes, AModeAbove5PercentAfterThe85PercentPointIsTaken) {
    model::Model m = LateSignificantMode();
    m.spectra = {SiteSpectrum("X", model::SpectrumDirection::kHorizontal)};
    const Analysis a = SolveWith(m);
    const std::vector<Mode>& modes = a.seismic.modes;
    ASSERT_GT(modes.size(), 12u);
    double firstTwelve = 0.0;
    for (std::size_t i = 0; i < 12; ++i) {
        firstTwelve += modes[i].massRatio[kUx];
    }
    EXPECT_GT(firstTwelve, 0.85);
    const SpectrumResponse& r = a.seismic.spectra[0];
    ASSERT_GT(r.modesUsed, 12);
    const double last = modes[static_cast<std::size_t>(r.modesUsed - 1)].massRatio[kUx];
    EXPECT_NEAR(last, 8.0 / (94.0 + 13 * 0.05), 1e-6);
    EXPECT_TRUE(a.seismic.warnings.empty()) << a.seismic.warnings[0];

    // Limited to twelve modes, the spectrum reaches 85 % but cannot rule out a mode above 5 %.
    m.spectra[0].modes = 12;
    const Analysis limited = SolveWith(m);
    ASSERT_EQ(limited.seismic.warnings.size(), 1u);
    EXPECT_EQ(limited.seismic.warnings[0],
              "spettro \"X\", limitato a 12 modi: la massa in X dei modi non cercati, il 9.1 %, "
              "supera il 5 %: un modo sopra il 5 % puo' restare escluso");
}

// The cantilever's response to the spectrum is one mode's: its base shear is the tip mass times
// Sd, its tip displacement Sd / omega^2, and mu_d multiplies it.
TEST(Modes, CantileverResponseToTheSpectrum) {
    const double L = 3.0, m = 40.0;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, L).Member(1, 1, 2).Support(1, 1, 1, 1);
    model::Model model = b.model();
    model.nodalMasses = {{2, m, 0.0}};
    model.spectra = {SiteSpectrum("SLV", model::SpectrumDirection::kHorizontal)};
    const Analysis a = SolveWith(model);
    const Mode* sway = ModeAlong(a, kUx);
    ASSERT_NE(sway, nullptr);
    const SpectrumResponse& r = a.seismic.spectra[0];
    const double sd = DesignAcceleration(r.spectrum, r.shape, sway->period);
    EXPECT_REL(r.reactions[NodeIndex(a, 1)][kUx], m * sd);
    EXPECT_REL(r.reactions[NodeIndex(a, 1)][kRz], m * sd * L);
    EXPECT_REL(r.displacements[NodeIndex(a, 2)][kUx], sd / sway->omega2);
    EXPECT_REL(r.endForces[0](2), m * sd * L);
    EXPECT_REL(r.displacementFactor, DisplacementFactor(r.spectrum, r.shape, sway->period));
    // The seismic magnitudes are never negative.
    EXPECT_GE(r.reactions[NodeIndex(a, 1)][kUy], 0.0);
}

// Two modes combine by CQC with the spectrum's damping.
TEST(Modes, ResultsOfTwoModesCombineByCqc) {
    model::Model m = IrregularFrame(1, 2);
    m.spectra = {SiteSpectrum("SLV", model::SpectrumDirection::kHorizontal, 2)};
    const Analysis a = SolveWith(m);
    const SpectrumResponse& r = a.seismic.spectra[0];
    ASSERT_EQ(r.modesUsed, 2);
    const std::size_t top = NodeIndex(a, 6);
    const double e1 = r.modalFactor(0) * a.seismic.modeStates[0].displacements[top][kUx];
    const double e2 = r.modalFactor(1) * a.seismic.modeStates[1].displacements[top][kUx];
    const double rho = ModalCorrelation(a.seismic.modes[0].period, a.seismic.modes[1].period, 0.05);
    EXPECT_REL(r.displacements[top][kUx], std::sqrt(e1 * e1 + e2 * e2 + 2 * rho * e1 * e2));
    const Mode& first = a.seismic.modes[0];
    EXPECT_REL(r.modalFactor(0), first.participation[kUx] *
                                     DesignAcceleration(r.spectrum, r.shape, first.period) /
                                     first.omega2);
}

} // namespace
} // namespace orv::solver::testing
