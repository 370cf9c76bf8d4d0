/*
 * Adds member loads together and reduces them to integrals about the i end. Distributed loads go
 * through a closed formula and point forces are summed on top.
 */
#include "solver/analysis/span_load.h"

namespace orv::solver {

void SpanLoad::AddScaled(const SpanLoad& other, double factor) {
    pxI += factor * other.pxI;
    pxJ += factor * other.pxJ;
    pyI += factor * other.pyI;
    pyJ += factor * other.pyJ;
    // `other` must be a different object when it holds points: appending to the vector being
    // looped over would invalidate the loop.
    for (const PointForce& p : other.points) {
        points.push_back({p.a, factor * p.px, factor * p.py, factor * p.mz});
    }
    strain += factor * other.strain;
    curvature += factor * other.curvature;
}

namespace {

// Integral over [0, L] of (qI + (qJ - qI) s / L) s^n: qI L^(n+1)/(n+1) + (qJ - qI) L^(n+1)/(n+2).
double LinearMoment(double qI, double qJ, double length, int n) {
    // `power` ends as L^(n+1). With qI = 0, qJ = 3, L = 2, n = 1 it is 4, and the result is 3 * 4
    // / 3 = 4.
    double power = length;
    for (int k = 0; k < n; ++k) {
        power *= length;
    }
    return qI * power / (n + 1) + (qJ - qI) * power / (n + 2);
}

} // namespace

LoadMoments MomentsOf(const SpanLoad& load, double length) {
    LoadMoments m;
    for (int n = 0; n < 2; ++n) {
        m.axial[n] = LinearMoment(load.pxI, load.pxJ, length, n);
    }
    for (int n = 0; n < 4; ++n) {
        m.transverse[n] = LinearMoment(load.pyI, load.pyJ, length, n);
    }
    for (const PointForce& p : load.points) {
        m.axial[0] += p.px;
        m.axial[1] += p.px * p.a;
        m.transverse[0] += p.py;
        m.transverse[1] += p.py * p.a;
        m.transverse[2] += p.py * p.a * p.a;
        m.transverse[3] += p.py * p.a * p.a * p.a;
        m.couples[0] += p.mz;
        m.couples[1] += p.mz * p.a;
        m.couples[2] += p.mz * p.a * p.a;
    }
    return m;
}

} // namespace orv::solver
