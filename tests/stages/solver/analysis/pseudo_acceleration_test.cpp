// The design spectrum against the code's formulas, written here once more from the code's
// tables, at periods in every branch, for every soil and topography, elastic and with q; and
// the displacement factor mu_d.
#include "solver/analysis/pseudo_acceleration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orv::solver {
namespace {

using model::ResponseSpectrum;
using model::SoilCategory;
using model::SpectrumDirection;
using model::Topography;

// S is the soil factor times the topographic one. The periods bound four branches: a rise from T =
// 0 to TB, a plateau to TC, a fall as 1 / T to TD and as 1 / T^2 beyond. F amplifies ag S eta on
// the plateau.
struct Reference {
    double S, TB, TC, TD, F;
};

Reference ReferenceShape(const ResponseSpectrum& s) {
    const double st[] = {1.0, 1.2, 1.2, 1.4};
    // The enumerators index the tables directly, here and for the soil below, so they must count
    // from 0 in the tables' order.
    const double topographic = st[static_cast<int>(s.topography)];
    // The vertical shape returns before the soil is read: its periods are fixed and S holds the
    // topography alone.
    if (s.direction == SpectrumDirection::kVertical) {
        return {topographic, 0.05, 0.15, 1.0, 1.35 * s.F0 * std::sqrt(s.ag)};
    }
    const double x = s.F0 * s.ag;
    // SS = clamp(a - b F0 ag, low, high), CC = c TC*^e, by soil A..E.
    const double a[] = {1.0, 1.40, 1.70, 2.40, 2.00}, b[] = {0.0, 0.40, 0.60, 1.50, 1.10};
    const double low[] = {1.0, 1.0, 1.0, 0.9, 1.0}, high[] = {1.0, 1.2, 1.5, 1.8, 1.6};
    const double c[] = {1.0, 1.10, 1.05, 1.25, 1.15}, e[] = {0.0, -0.20, -0.33, -0.50, -0.40};
    const int k = static_cast<int>(s.soil);
    // Soil B with F0 ag = 2.4 * 0.05 = 0.12 gives 1.40 - 0.048 = 1.352, cut to 1.2; soil E with
    // 2.8 * 0.35 = 0.98 gives 0.922, raised to 1.0.
    const double SS = std::min(high[k], std::max(low[k], a[k] - b[k] * x));
    const double TC = c[k] * std::pow(s.TcStar, e[k]) * s.TcStar;
    return {SS * topographic, TC / 3.0, TC, 4.0 * s.ag + 1.6, s.F0};
}

double ReferenceSd(const ResponseSpectrum& s, double T) {
    const Reference r = ReferenceShape(s);
    // A q of exactly 1 selects the elastic spectrum, where damping sets eta: 5 gives 1, 30 gives
    // 0.535, raised to 0.55. With another q the damping has no effect.
    const double eta = s.q == 1.0 ? std::max(0.55, std::sqrt(10.0 / (5.0 + s.damping))) : 1.0 / s.q;
    const double top = s.ag * r.S * eta * r.F;
    double se = 0.0;
    if (T < r.TB) {
        // Linear from ag S at T = 0, where eta and F cancel out, to the plateau at TB; the value
        // at T = 0 thus depends on neither q nor damping.
        se = top * (T / r.TB + (1.0 - T / r.TB) / (eta * r.F));
    } else if (T < r.TC) {
        se = top;
    } else if (T < r.TD) {
        se = top * r.TC / T;
    } else {
        se = top * r.TC * r.TD / (T * T);
    }
    // The floor applies only when q is not 1. ag is a fraction of g, so s.g comes last and scales
    // the floor as well.
    return (s.q == 1.0 ? se : std::max(se, 0.2 * s.ag)) * s.g;
}

TEST(ResponseSpectrum, EveryBranchSoilAndTopographyFollowsTheFormulas) {
    const SoilCategory soils[] = {SoilCategory::kA, SoilCategory::kB, SoilCategory::kC,
                                  SoilCategory::kD, SoilCategory::kE};
    const Topography topographies[] = {Topography::kT1, Topography::kT2, Topography::kT3,
                                       Topography::kT4};
    // Sites of low, middle and high hazard: SS at its upper bound, between, at its lower one.
    const double sites[][3] = {{0.05, 2.4, 0.25}, {0.25, 2.5, 0.3}, {0.35, 2.8, 0.45}};
    int checked = 0;
    for (const SpectrumDirection direction :
         {SpectrumDirection::kHorizontal, SpectrumDirection::kVertical}) {
        for (const auto& site : sites) {
            for (const SoilCategory soil : soils) {
                for (const Topography topography : topographies) {
                    // Damping varies under q = 3.9 too, where the result must not follow it.
                    for (const double q : {1.0, 3.9}) {
                        for (const double damping : {5.0, 2.0, 30.0}) {
                            const ResponseSpectrum s{"s",     direction, site[0],    site[1],
                                                     site[2], soil,      topography, q,
                                                     damping, 9.81,      0};
                            const Reference r = ReferenceShape(s);
                            const SpectrumShape shape = ShapeOf(s);
                            EXPECT_NEAR(shape.S, r.S, 1e-15);
                            EXPECT_NEAR(shape.TC, r.TC, 1e-15);
                            // A period inside each branch, and each corner itself. The branches
                            // meet in value at the corners, so a rounding difference in TB, TC or
                            // TD cannot cause a jump there.
                            const double periods[] = {
                                0.0,  0.4 * r.TB,          r.TB, 0.5 * (r.TB + r.TC),
                                r.TC, 0.5 * (r.TC + r.TD), r.TD, 1.7 * r.TD,
                                10.0};
                            for (const double T : periods) {
                                const double expected = ReferenceSd(s, T);
                                EXPECT_NEAR(DesignAcceleration(s, shape, T), expected,
                                            1e-12 * expected)
                                    << static_cast<int>(soil) << " T " << T << " q " << q;
                                ++checked;
                            }
                        }
                    }
                }
            }
        }
    }
    // The comparisons sit inside the loops, so an emptied list would otherwise pass without
    // checking anything.
    EXPECT_GT(checked, 0);
}

// A few values worked by hand: soil A, T2 (S = 1.2), ag 0.25 g, F0 2.5, TC* 0.3 s.
TEST(ResponseSpectrum, ValuesWorkedByHand) {
    ResponseSpectrum s{"s",
                       SpectrumDirection::kHorizontal,
                       0.25,
                       2.5,
                       0.3,
                       SoilCategory::kA,
                       Topography::kT2,
                       1.0,
                       5.0,
                       9.81,
                       0};
    const SpectrumShape shape = ShapeOf(s);
    EXPECT_NEAR(shape.TB, 0.1, 1e-15);
    EXPECT_NEAR(shape.TD, 2.6, 1e-15);
    // Plateau 0.25 * 1.2 * 2.5 g; at T = 0 ag S; at TD the plateau times TC / TD.
    EXPECT_NEAR(DesignAcceleration(s, shape, 0.2), 7.3575, 1e-12);
    EXPECT_NEAR(DesignAcceleration(s, shape, 0.0), 2.943, 1e-12);
    EXPECT_NEAR(DesignAcceleration(s, shape, 2.6), 7.3575 * 0.3 / 2.6, 1e-12);
    // Soil B at the same site: SS = 1.40 - 0.40 * 2.5 * 0.25 = 1.15, CC = 1.10 * 0.3^-0.2.
    s.soil = SoilCategory::kB;
    // The shape is derived again because the one above still holds soil A.
    EXPECT_NEAR(ShapeOf(s).SS, 1.15, 1e-15);
    EXPECT_NEAR(ShapeOf(s).TC, 0.4198456800579994, 1e-15);
    // With q = 3.9 at long periods the floor 0.2 ag holds.
    s.q = 3.9;
    // Without the floor the value would be 0.25 * 1.38 * 2.5 / 3.9 * 0.42 * 2.6 / 36, about 0.0067
    // g, well under 0.05 g.
    EXPECT_NEAR(DesignAcceleration(s, ShapeOf(s), 6.0), 0.2 * 0.25 * 9.81, 1e-15);
}

// From TC upwards the factor is q; below, it grows as 1 + (q - 1) TC / T until 5 q - 4 caps it. At
// T = TC both expressions give 3.
TEST(ResponseSpectrum, DisplacementFactor) {
    const ResponseSpectrum s{"s",
                             SpectrumDirection::kHorizontal,
                             0.25,
                             2.5,
                             0.3,
                             SoilCategory::kA,
                             Topography::kT1,
                             3.0,
                             5.0,
                             9.81,
                             0};
    const SpectrumShape shape = ShapeOf(s); // TC = 0.3
    EXPECT_DOUBLE_EQ(DisplacementFactor(s, shape, 0.5), 3.0);
    EXPECT_DOUBLE_EQ(DisplacementFactor(s, shape, 0.3), 3.0);
    EXPECT_DOUBLE_EQ(DisplacementFactor(s, shape, 0.2), 1.0 + 2.0 * 0.3 / 0.2);
    // 1 + 2 * 0.3 / 0.05 = 13, above 5 q - 4 = 11.
    EXPECT_DOUBLE_EQ(DisplacementFactor(s, shape, 0.05), 11.0);
}

} // namespace
} // namespace orv::solver
