// The design response spectrum of the Italian code (NTC 2018, 3.2.3.2 and 3.2.3.5): the elastic
// spectrum's shape from the site, soil and topography, with eta replaced by 1/q and never below
// 0.2 ag; with q = 1, the elastic spectrum itself, its eta from the damping; and the factor mu_d
// that turns the design spectrum's displacements into those the structure undergoes (7.3.3.3).
#pragma once

#include "model/model.h"

namespace orv::solver {

struct SpectrumShape {
    double SS = 1.0; // stratigraphic amplification
    double CC = 1.0; // factor of TC
    double ST = 1.0; // topographic amplification
    double S = 1.0;  // SS * ST
    double TB = 0.0;
    double TC = 0.0;
    double TD = 0.0;
    double eta = 1.0; // of the damping, for the elastic spectrum
    double F = 0.0;   // F0 for the horizontal spectrum, Fv for the vertical one
};

SpectrumShape ShapeOf(const model::ResponseSpectrum& spectrum);

// Sd(T) in the model's units of acceleration (ag times g).
double DesignAcceleration(const model::ResponseSpectrum& spectrum, const SpectrumShape& shape,
                          double period);

// mu_d for a structure whose first period is T1.
double DisplacementFactor(const model::ResponseSpectrum& spectrum, const SpectrumShape& shape,
                          double firstPeriod);

} // namespace orv::solver
