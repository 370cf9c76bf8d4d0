// The complete quadratic combination of modal responses: E = sqrt(sum_ij rho_ij E_i E_j), with
// the correlation of two modes of equal damping xi (a fraction of critical) given by their
// periods.
#pragma once

#include <Eigen/Core>
#include <vector>

namespace orv::solver {

double ModalCorrelation(double periodI, double periodJ, double damping);

// rho_ij of the modes of the given periods.
Eigen::MatrixXd CorrelationMatrix(const std::vector<double>& periods, double damping);

// The combined magnitude of one result whose modal values are `values`.
double CombineModal(const Eigen::MatrixXd& correlation, const Eigen::VectorXd& values);

} // namespace orv::solver
