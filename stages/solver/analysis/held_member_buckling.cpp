#include "solver/analysis/held_member_buckling.h"

#include <cmath>
#include <limits>

namespace orv::solver {
namespace {

constexpr double kPi = 3.14159265358979323846;

// s = EI / (G As L^2): how much the member deforms in shear beside bending.
double ShearRatio(const MemberProperties& p) {
    return p.shearCompliance * p.EI / (p.length * p.length);
}

// The compression of u, and u of a compression (infinite from the shear limit 1 / c on).
double CompressionOf(const MemberProperties& p, double u) {
    return u * u * p.EI / (p.length * p.length) / (1.0 + ShearRatio(p) * u * u);
}

double UOf(const MemberProperties& p, double P) {
    const double psi = 1.0 - P * p.shearCompliance;
    if (!(psi > 0.0)) {
        return std::numeric_limits<double>::infinity();
    }
    return std::sqrt(P * p.length * p.length / (p.EI * psi));
}

// The function whose roots are the modes of a member with one hinge (period pi) or, for the
// modes antisymmetric in its deflection, with none (period 2 pi). On each period after the first
// it rises from minus to plus infinity, crossing zero once; on the first it stays positive.
double ModeFunction(const MemberProperties& p, bool oneHinge, double u) {
    const double s = ShearRatio(p);
    return oneHinge ? 1.0 + s * u * u - u / std::tan(u)
                    : 2.0 + 2.0 * s * u * u - u / std::tan(u / 2.0);
}

// Roots of the mode function below u, the function's period `period`.
int RisingRootsBelow(const MemberProperties& p, bool oneHinge, double period, double u) {
    const double periods = std::floor(u / period); // whole periods below u
    if (periods < 1.0) {
        return 0;
    }
    // One root in each whole period after the first, and one in the current period once the
    // function is past zero.
    return static_cast<int>(periods) - 1 + (ModeFunction(p, oneHinge, u) > 0.0 ? 1 : 0);
}

// Multiples of `step` strictly below u.
int MultiplesBelow(double step, double u) {
    return static_cast<int>(std::ceil(u / step)) - 1;
}

} // namespace

double HeldEndsCriticalCompression(const MemberProperties& p) {
    if (p.hingeI && p.hingeJ) {
        return CompressionOf(p, kPi);
    }
    if (!p.hingeI && !p.hingeJ) {
        // The symmetric mode at 2 pi comes before the first antisymmetric one, past 2 pi.
        return CompressionOf(p, 2.0 * kPi);
    }
    // The one root between pi and 2 pi, by halving.
    double lo = kPi, hi = 2.0 * kPi;
    while (true) {
        const double mid = 0.5 * (lo + hi);
        if (!(mid > lo && mid < hi)) {
            break;
        }
        (ModeFunction(p, true, mid) > 0.0 ? hi : lo) = mid;
    }
    return CompressionOf(p, hi);
}

int HeldEndsModesBelow(const MemberProperties& p, double N) {
    if (!(N < 0.0)) {
        return 0;
    }
    const double u = UOf(p, -N);
    if (!std::isfinite(u)) {
        return std::numeric_limits<int>::max();
    }
    if (p.hingeI && p.hingeJ) {
        return MultiplesBelow(kPi, u);
    }
    if (p.hingeI || p.hingeJ) {
        return RisingRootsBelow(p, true, kPi, u);
    }
    return MultiplesBelow(2.0 * kPi, u) + RisingRootsBelow(p, false, 2.0 * kPi, u);
}

} // namespace orv::solver
