// The linear dynamic analysis of the Italian code (NTC 2018, 7.3.3.1): the frame's modes with
// their participating masses, and for each design spectrum the modal responses combined by CQC
// into the magnitudes of every result (the seismic action acts with either sign).
#pragma once

#include <Eigen/Core>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "solver/analysis/frame.h"
#include "solver/analysis/pseudo_acceleration.h"
#include "solver/analysis/stiffness.h"

namespace orv::solver {

struct LoadState;

// Directions of the ground motion: along X and along Y.
inline constexpr int kDirections = 2;

struct Mode {
    double omega2 = 0.0;
    double period = 0.0;
    double frequency = 0.0;
    // The shape over the unknowns, phi^T M phi = 1, its largest translation positive.
    Eigen::VectorXd shape;
    // Gamma = phi^T M r and the effective mass over the total, per direction.
    std::array<double, kDirections> participation{0.0, 0.0};
    std::array<double, kDirections> massRatio{0.0, 0.0};
};

struct SpectrumResponse {
    model::ResponseSpectrum spectrum;
    SpectrumShape shape;
    int modesUsed = 0;
    // Participating mass of the modes used, in the spectrum's direction.
    double massReached = 0.0;
    // Sd of each mode used.
    std::vector<double> acceleration;
    // mu_d, from the period of the mode with the largest participating mass in the direction.
    double displacementFactor = 1.0;
    // Each mode's response is its shape's state times this factor: Gamma Sd / omega^2.
    Eigen::VectorXd modalFactor;
    Eigen::MatrixXd correlation;
    // CQC magnitudes: displacements (of the design spectrum, before mu_d), reactions and member
    // end forces; the state's name is the spectrum's.
    std::vector<std::array<double, 3>> displacements;
    std::vector<std::array<double, 3>> reactions;
    std::vector<Vector6> endForces;
};

struct SeismicResults {
    // Mass over the unknowns, per direction (the masses on restrained components move with the
    // ground and take no part).
    std::array<double, kDirections> totalMass{0.0, 0.0};
    std::vector<Mode> modes;
    // The results of each mode's shape taken as displacements: forces, reactions.
    std::vector<LoadState> modeStates;
    std::vector<SpectrumResponse> spectra;
    // For the user, in Italian: a spectrum whose limit of modes left the code's rule unmet (85 %
    // of the mass, or every mode above 5 %), saying which part.
    std::vector<std::string> warnings;

    bool Empty() const { return modes.empty(); }
};

// Reads, from the frame's state of given displacements, the forces and reactions.
using StateOfShape = std::function<LoadState(const Eigen::VectorXd& shape, double omega2)>;

SeismicResults AnalyseSeismic(const Frame& frame, const Factorization& stiffness,
                              const StateOfShape& stateOfShape);

} // namespace orv::solver
