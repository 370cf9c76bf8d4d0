#include "solver/analysis/timoshenko_member.h"

namespace orv::solver {

Matrix6 ClampedStiffness(const MemberProperties& p) {
    const double L = p.length;
    // phi = 12 EI / (G As L^2): the share of shear in the transverse flexibility.
    const double phi = 12.0 * p.EI * p.shearCompliance / (L * L);
    const double a = p.EA / L;
    const double b = p.EI / (L * L * L * (1.0 + phi));
    Matrix6 k;
    // clang-format off
    k <<  a,  0.0,                   0.0,                 -a,  0.0,                   0.0,
        0.0,  12.0 * b,              6.0 * b * L,          0.0, -12.0 * b,             6.0 * b * L,
        0.0,  6.0 * b * L,           (4.0 + phi) * b * L * L, 0.0, -6.0 * b * L,       (2.0 - phi) * b * L * L,
         -a,  0.0,                   0.0,                  a,  0.0,                   0.0,
        0.0, -12.0 * b,             -6.0 * b * L,          0.0, 12.0 * b,             -6.0 * b * L,
        0.0,  6.0 * b * L,           (2.0 - phi) * b * L * L, 0.0, -6.0 * b * L,       (4.0 + phi) * b * L * L;
    // clang-format on
    return k;
}

namespace {

struct Released {
    int count = 0;
    int index[2] = {0, 0};
};

Released ReleasedOf(const MemberProperties& p) {
    Released r;
    if (p.hingeI) {
        r.index[r.count++] = kRotationI;
    }
    if (p.hingeJ) {
        r.index[r.count++] = kRotationJ;
    }
    return r;
}

// x over the released components with K_RR x = rhs_R.
Eigen::Vector2d SolveReleased(const Matrix6& k, const Released& r, const Vector6& rhs) {
    if (r.count == 1) {
        const int i = r.index[0];
        return {rhs(i) / k(i, i), 0.0};
    }
    Eigen::Matrix2d kr;
    kr << k(kRotationI, kRotationI), k(kRotationI, kRotationJ), k(kRotationJ, kRotationI),
        k(kRotationJ, kRotationJ);
    return kr.inverse() * Eigen::Vector2d(rhs(kRotationI), rhs(kRotationJ));
}

// v - K[:, R] x, with the released entries of the result exactly zero.
Vector6 Condense(const Matrix6& k, const Released& r, const Vector6& v, const Eigen::Vector2d& x) {
    Vector6 out = v;
    for (int n = 0; n < r.count; ++n) {
        out -= k.col(r.index[n]) * x(n);
    }
    for (int n = 0; n < r.count; ++n) {
        out(r.index[n]) = 0.0;
    }
    return out;
}

} // namespace

TimoshenkoMember::TimoshenkoMember(const MemberProperties& properties)
    : properties_(properties), full_(ClampedStiffness(properties)), condensed_(full_) {
    const Released r = ReleasedOf(properties_);
    if (r.count == 0) {
        return;
    }
    // K - K[:,R] K_RR^-1 K[R,:], column by column.
    for (int c = 0; c < 6; ++c) {
        const Vector6 column = full_.col(c);
        condensed_.col(c) = Condense(full_, r, column, SolveReleased(full_, r, column));
    }
    for (int n = 0; n < r.count; ++n) {
        condensed_.col(r.index[n]).setZero();
    }
}

Vector6 TimoshenkoMember::ClampedEndForces(const SpanLoad& load) const {
    const MemberProperties& p = properties_;
    const double L = p.length;
    const LoadMoments m = MomentsOf(load, L);
    // The member as a cantilever clamped at i: the displacements its free end j takes under the
    // load (unit-load integrals of the statically determinate cantilever), times EI for the
    // bending part. A couple at a turns the span before it by mz a / EI; the free curvature turns
    // the whole span.
    const double curved = p.EI * load.curvature * L;
    const double tipRotation = m.transverse[2] / 2.0 + m.couples[1] + curved;
    const double tipDeflection = L * m.transverse[2] / 2.0 - m.transverse[3] / 6.0 +
                                 p.EI * p.shearCompliance * m.transverse[1] + L * m.couples[1] -
                                 m.couples[2] / 2.0 + curved * L / 2.0;
    // The forces at j that bring the free end back, from the cantilever's end flexibility
    // [[L^3/3 + EI/(G As) L, L^2/2], [L^2/2, L]] / EI.
    const double f11 = L * L * L / 3.0 + p.EI * p.shearCompliance * L;
    const double f12 = L * L / 2.0;
    const double f22 = L;
    const double det = f11 * f22 - f12 * f12;
    Vector6 f;
    // The free strain lengthens the cantilever by strain L, which EA / L takes back.
    f(3) = -m.axial[1] / L - p.EA * load.strain;
    f(4) = -(f22 * tipDeflection - f12 * tipRotation) / det;
    f(5) = -(-f12 * tipDeflection + f11 * tipRotation) / det;
    // The i end from the member's equilibrium (moments about i).
    f(0) = -f(3) - m.axial[0];
    f(1) = -f(4) - m.transverse[0];
    f(2) = -(f(5) + f(4) * L + m.transverse[1] + m.couples[0]);
    return f;
}

Vector6 TimoshenkoMember::FixedEndForces(const SpanLoad& load) const {
    const Vector6 clamped = ClampedEndForces(load);
    const Released r = ReleasedOf(properties_);
    if (r.count == 0) {
        return clamped;
    }
    return Condense(full_, r, clamped, SolveReleased(full_, r, clamped));
}

namespace {

Vector6 WithoutReleased(Vector6 d, const MemberProperties& p) {
    if (p.hingeI) {
        d(kRotationI) = 0.0;
    }
    if (p.hingeJ) {
        d(kRotationJ) = 0.0;
    }
    return d;
}

} // namespace

Vector6 TimoshenkoMember::EndForces(const Vector6& d, const SpanLoad& load) const {
    return condensed_ * WithoutReleased(d, properties_) + FixedEndForces(load);
}

Vector6 TimoshenkoMember::MemberEndDisplacements(const Vector6& d, const SpanLoad& load) const {
    const Released r = ReleasedOf(properties_);
    Vector6 out = WithoutReleased(d, properties_);
    if (r.count == 0) {
        return out;
    }
    // The released moments are zero: K_RR d_R = -(K_Rc d_c + f0_R).
    const Vector6 rhs = -(full_ * out + ClampedEndForces(load));
    const Eigen::Vector2d x = SolveReleased(full_, r, rhs);
    for (int n = 0; n < r.count; ++n) {
        out(r.index[n]) = x(n);
    }
    return out;
}

namespace {

Matrix6 Rotation(double c, double s) {
    Matrix6 r = Matrix6::Zero();
    for (int end = 0; end < 2; ++end) {
        const int o = 3 * end;
        r(o, o) = c;
        r(o, o + 1) = s;
        r(o + 1, o) = -s;
        r(o + 1, o + 1) = c;
        r(o + 2, o + 2) = 1.0;
    }
    return r;
}

} // namespace

Vector6 ToLocal(const Vector6& global, double c, double s) {
    Vector6 out;
    for (int o = 0; o < 6; o += 3) {
        out(o) = c * global(o) + s * global(o + 1);
        out(o + 1) = -s * global(o) + c * global(o + 1);
        out(o + 2) = global(o + 2);
    }
    return out;
}

Vector6 ToGlobal(const Vector6& local, double c, double s) {
    Vector6 out;
    for (int o = 0; o < 6; o += 3) {
        out(o) = c * local(o) - s * local(o + 1);
        out(o + 1) = s * local(o) + c * local(o + 1);
        out(o + 2) = local(o + 2);
    }
    return out;
}

Matrix6 StiffnessToGlobal(const Matrix6& local, double c, double s) {
    const Matrix6 r = Rotation(c, s);
    return r.transpose() * local * r;
}

} // namespace orv::solver
