/*
 * Works out a seismic spectrum in two stages: the site's amplification factors and corner periods
 * are derived first, then read for each period asked. The shape passed to the later functions must
 * come from the same spectrum, since they combine it with that spectrum's own parameters.
 * Accelerations stay fractions of g until the last product.
 */
#include "solver/analysis/pseudo_acceleration.h"

#include <algorithm>
#include <cmath>

namespace orv::solver {

namespace {

struct SoilFactors {
    double SS;
    double CC;
};

// Needs TcStar > 0, which is raised to negative powers. For soil C with ag = 0.2, F0 = 2.5 and
// TcStar = 0.3, SS = 1.70 - 0.60 * 0.5 = 1.40 and CC is about 1.56.
SoilFactors HorizontalSoil(const model::ResponseSpectrum& s) {
    const double agF0 = s.F0 * s.ag;
    const double tc = s.TcStar;
    switch (s.soil) {
    case model::SoilCategory::kB:
        return {std::clamp(1.40 - 0.40 * agF0, 1.00, 1.20), 1.10 * std::pow(tc, -0.20)};
    case model::SoilCategory::kC:
        return {std::clamp(1.70 - 0.60 * agF0, 1.00, 1.50), 1.05 * std::pow(tc, -0.33)};
    case model::SoilCategory::kD:
        return {std::clamp(2.40 - 1.50 * agF0, 0.90, 1.80), 1.25 * std::pow(tc, -0.50)};
    case model::SoilCategory::kE:
        return {std::clamp(2.00 - 1.10 * agF0, 1.00, 1.60), 1.15 * std::pow(tc, -0.40)};
    case model::SoilCategory::kA:
        break;
    }
    return {1.0, 1.0};
}

double TopographicFactor(model::Topography t) {
    switch (t) {
    case model::Topography::kT2:
    case model::Topography::kT3:
        return 1.2;
    case model::Topography::kT4:
        return 1.4;
    case model::Topography::kT1:
        break;
    }
    return 1.0;
}

} // namespace

SpectrumShape ShapeOf(const model::ResponseSpectrum& s) {
    SpectrumShape shape;
    shape.ST = TopographicFactor(s.topography);
    // Damping is in percent: 5 gives 1, and the floor of 0.55 takes over above about 28.
    shape.eta = std::max(std::sqrt(10.0 / (5.0 + s.damping)), 0.55);
    if (s.direction == model::SpectrumDirection::kVertical) {
        shape.SS = 1.0;
        shape.CC = 1.0;
        shape.TB = 0.05;
        shape.TC = 0.15;
        shape.TD = 1.0;
        shape.F = 1.35 * s.F0 * std::sqrt(s.ag);
    } else {
        const SoilFactors soil = HorizontalSoil(s);
        shape.SS = soil.SS;
        shape.CC = soil.CC;
        shape.TC = soil.CC * s.TcStar;
        shape.TB = shape.TC / 3.0;
        shape.TD = 4.0 * s.ag + 1.6;
        shape.F = s.F0;
    }
    shape.S = shape.SS * shape.ST;
    return shape;
}

double DesignAcceleration(const model::ResponseSpectrum& s, const SpectrumShape& shape,
                          double period) {
    const bool elastic = s.q == 1.0;
    const double eta = elastic ? shape.eta : 1.0 / s.q;
    const double plateau = s.ag * shape.S * eta * shape.F;
    double fraction = plateau;
    if (period < shape.TB) {
        const double r = period / shape.TB;
        // At period 0 eta and F cancel, leaving ag * S; at TB the plateau is reached.
        fraction = plateau * (r + (1.0 - r) / (eta * shape.F));
    } else if (period >= shape.TD) {
        // This branch comes before the TC one because a period past TD is past TC too.
        fraction = plateau * shape.TC * shape.TD / (period * period);
    } else if (period >= shape.TC) {
        fraction = plateau * shape.TC / period;
    }
    return (elastic ? fraction : std::max(fraction, 0.2 * s.ag)) * s.g;
}

double DisplacementFactor(const model::ResponseSpectrum& s, const SpectrumShape& shape,
                          double firstPeriod) {
    // With q = 3 and TC = 0.5, a first period of 0.25 gives 5, and one of 0.05 gives 21, cut to 11
    // below.
    const double mu = firstPeriod >= shape.TC ? s.q : 1.0 + (s.q - 1.0) * shape.TC / firstPeriod;
    return std::min(mu, 5.0 * s.q - 4.0);
}

} // namespace orv::solver
