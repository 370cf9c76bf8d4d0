#include "solver/analysis/geometric_stiffness.h"

#include <cmath>

namespace orv::solver {
namespace {

// a(s) and b(s) of the natural flexibility, s = u^2 (negative in tension). Near s = 0 their
// closed forms lose digits to cancellation, and the series take over.
struct FlexibilityFunctions {
    double a;
    double b;
};

FlexibilityFunctions Functions(double s) {
    if (std::abs(s) < 0.05) {
        return {1.0 / 3.0 +
                    s * (1.0 / 45.0 + s * (2.0 / 945.0 + s * (1.0 / 4725.0 + s * 2.0 / 93555.0))),
                1.0 / 6.0 + s * (7.0 / 360.0 + s * (31.0 / 15120.0 + s * (127.0 / 604800.0 +
                                                                          s * 73.0 / 3421440.0)))};
    }
    if (s > 0.0) {
        const double u = std::sqrt(s);
        return {(1.0 - u / std::tan(u)) / s, (u / std::sin(u) - 1.0) / s};
    }
    const double w = std::sqrt(-s);
    return {(w / std::tanh(w) - 1.0) / -s, (1.0 - w / std::sinh(w)) / -s};
}

// The natural stiffness (end moments from the end rotations against the chord) from the
// natural flexibility, with the moment of a hinged end zero.
Eigen::Matrix2d Released(const Eigen::Matrix2d& flexibility, const MemberProperties& p) {
    Eigen::Matrix2d k = Eigen::Matrix2d::Zero();
    if (!p.hingeI && !p.hingeJ) {
        k = flexibility.inverse();
    } else if (!p.hingeI) {
        k(0, 0) = 1.0 / flexibility(0, 0);
    } else if (!p.hingeJ) {
        k(1, 1) = 1.0 / flexibility(1, 1);
    }
    return k;
}

// The local stiffness from the natural stiffness of the bending, the string's N / L across the
// chord and the axial EA / L.
Matrix6 FromNatural(const Eigen::Matrix2d& natural, double string, double axial, double L) {
    // Rotations against the chord from (v_i, rz_i, v_j, rz_j).
    Eigen::Matrix<double, 2, 4> b;
    b << 1.0 / L, 1.0, -1.0 / L, 0.0, 1.0 / L, 0.0, -1.0 / L, 1.0;
    const Eigen::Matrix4d bending = b.transpose() * natural * b;
    const int at[4] = {1, 2, 4, 5};
    Matrix6 k = Matrix6::Zero();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            k(at[r], at[c]) = bending(r, c);
        }
    }
    k(1, 1) += string;
    k(4, 4) += string;
    k(1, 4) -= string;
    k(4, 1) -= string;
    k(0, 0) = k(3, 3) = axial;
    k(0, 3) = k(3, 0) = -axial;
    return k;
}

} // namespace

Eigen::Matrix2d NaturalStiffness(const MemberProperties& p, double N) {
    const double L = p.length;
    const double psi = 1.0 + N * p.shearCompliance;
    const FlexibilityFunctions f = Functions(-N * L * L / (p.EI * psi));
    const double shear = p.shearCompliance / L;
    Eigen::Matrix2d flexibility;
    flexibility << L / p.EI * f.a + shear, -L / p.EI * f.b + shear, -L / p.EI * f.b + shear,
        L / p.EI * f.a + shear;
    return Released(flexibility, p);
}

Matrix6 StiffnessUnderAxialForce(const MemberProperties& p, double N) {
    return FromNatural(NaturalStiffness(p, N), N / p.length, p.EA / p.length, p.length);
}

double EnergyUnderAxialForce(const MemberProperties& p, double N, const Vector6& d) {
    const double L = p.length;
    const double chord = (d(4) - d(1)) / L;
    const Eigen::Vector2d rotations(d(2) - chord, d(5) - chord);
    const double stretch = d(3) - d(0);
    return rotations.dot(NaturalStiffness(p, N) * rotations) + N * L * chord * chord +
           p.EA / L * stretch * stretch;
}

Matrix6 GeometricStiffness(const MemberProperties& p) {
    const double L = p.length;
    const double shear = p.shearCompliance / L;
    Eigen::Matrix2d flexibility;
    flexibility << L / (3.0 * p.EI) + shear, -L / (6.0 * p.EI) + shear, -L / (6.0 * p.EI) + shear,
        L / (3.0 * p.EI) + shear;
    // d F / d N: s = -N L^2 / EI at N = 0, a'(0) = 1/45, b'(0) = 7/360.
    const double rate = L * L * L / (p.EI * p.EI);
    Eigen::Matrix2d change;
    change << -rate / 45.0, rate * 7.0 / 360.0, rate * 7.0 / 360.0, -rate / 45.0;
    const Eigen::Matrix2d k = Released(flexibility, p);
    Eigen::Matrix2d naturalChange = Eigen::Matrix2d::Zero();
    if (!p.hingeI && !p.hingeJ) {
        naturalChange = -k * change * k;
    } else if (!p.hingeI) {
        naturalChange(0, 0) = -change(0, 0) * k(0, 0) * k(0, 0);
    } else if (!p.hingeJ) {
        naturalChange(1, 1) = -change(1, 1) * k(1, 1) * k(1, 1);
    }
    return FromNatural(naturalChange, 1.0 / L, 0.0, L);
}

} // namespace orv::solver
