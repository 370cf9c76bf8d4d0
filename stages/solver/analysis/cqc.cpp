/*
 * Weighs how far pairs of modes respond together and reduces their values to one magnitude; the
 * matrix is built once from the periods and then serves any number of results.
 */
#include "solver/analysis/cqc.h"

#include <algorithm>
#include <cmath>

namespace orv::solver {

double ModalCorrelation(double periodI, double periodJ, double damping) {
    // Swapping the two periods gives the same value. Equal periods give 16 xi2 / 16 xi2 = 1, which
    // needs a damping above zero.
    const double beta = periodJ / periodI;
    const double xi2 = damping * damping;
    const double onePlus = 1.0 + beta;
    const double oneMinus = 1.0 - beta * beta;
    return 8.0 * xi2 * std::pow(beta, 1.5) * onePlus /
           (oneMinus * oneMinus + 4.0 * xi2 * beta * onePlus * onePlus);
}

Eigen::MatrixXd CorrelationMatrix(const std::vector<double>& periods, double damping) {
    const auto n = static_cast<Eigen::Index>(periods.size());
    Eigen::MatrixXd rho(n, n);
    for (Eigen::Index i = 0; i < n; ++i) {
        for (Eigen::Index j = 0; j < n; ++j) {
            rho(i, j) = i == j ? 1.0
                               : ModalCorrelation(periods[static_cast<std::size_t>(i)],
                                                  periods[static_cast<std::size_t>(j)], damping);
        }
    }
    return rho;
}

double CombineModal(const Eigen::MatrixXd& correlation, const Eigen::VectorXd& values) {
    // Rounding can leave a cancelling sum slightly below zero, which would make the root NaN.
    return std::sqrt(std::max(0.0, values.dot(correlation * values)));
}

} // namespace orv::solver
