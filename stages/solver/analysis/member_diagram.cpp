#include "solver/analysis/member_diagram.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orv::solver {

MemberDiagram::MemberDiagram(const MemberProperties& properties, SpanLoad load,
                             const Vector6& endForces)
    : properties_(properties), load_(std::move(load)), endForces_(endForces) {
    const std::size_t most = load_.points.size() + 2;
    if (most > fewBreaks_.size()) {
        manyBreaks_.resize(most);
    }
    double* const first = manyBreaks_.empty() ? fewBreaks_.data() : manyBreaks_.data();
    double* last = first;
    *last++ = 0.0;
    for (const PointForce& p : load_.points) {
        *last++ = p.a;
    }
    *last++ = properties_.length;
    std::sort(first, last);
    breakCount_ = static_cast<std::size_t>(std::unique(first, last) - first);
}

Actions MemberDiagram::At(double x, bool beyondPoints) const {
    const double L = properties_.length;
    const SpanLoad& q = load_;
    const double dpx = q.pxJ - q.pxI;
    const double dpy = q.pyJ - q.pyI;
    // The node's force at i acts on the member's first section.
    const double t0 = endForces_(1);
    Actions a;
    a.N = -endForces_(0) - (q.pxI * x + dpx * x * x / (2.0 * L));
    a.T = t0 + q.pyI * x + dpy * x * x / (2.0 * L);
    a.M = -endForces_(2) + t0 * x + q.pyI * x * x / 2.0 + dpy * x * x * x / (6.0 * L);
    for (const PointForce& p : q.points) {
        if (p.a < x || (beyondPoints && p.a == x)) {
            a.N -= p.px;
            a.T += p.py;
            a.M += p.py * (x - p.a) - p.mz;
        }
    }
    return a;
}

Actions MemberDiagram::AtI() const {
    return At(0.0, true);
}

Actions MemberDiagram::AtJ() const {
    // From the force of the node at j, so that a hinge's zero moment stays exactly zero.
    Actions a{endForces_(3), -endForces_(4), endForces_(5)};
    for (const PointForce& p : load_.points) {
        if (p.a == properties_.length) {
            a.N += p.px;
            a.T -= p.py;
            a.M += p.mz;
        }
    }
    return a;
}

namespace {

double Component(const Actions& a, int kind) {
    return kind == kAxial ? a.N : kind == kShear ? a.T : a.M;
}

// Places inside one stretch between load breaks where the derivative of an action vanishes: at
// most one for N and one for T, whose derivatives are linear, and two for M.
struct Roots {
    double x[4];
    int count = 0;
};

// Roots of c2 x^2 + c1 x + c0 inside (lo, hi).
void AddRoots(double c2, double c1, double c0, double lo, double hi, Roots& out) {
    auto keep = [&](double x) {
        if (x > lo && x < hi) {
            out.x[out.count++] = x;
        }
    };
    if (c2 == 0.0) {
        if (c1 != 0.0) {
            keep(-c0 / c1);
        }
        return;
    }
    const double disc = c1 * c1 - 4.0 * c2 * c0;
    if (disc < 0.0) {
        return;
    }
    const double q = -0.5 * (c1 + std::copysign(std::sqrt(disc), c1));
    keep(q / c2);
    if (q != 0.0) {
        keep(c0 / q);
    }
}

} // namespace

std::array<ActionRange, 3> MemberDiagram::Ranges() const {
    return Ranges(AtI(), AtJ());
}

std::array<ActionRange, 3> MemberDiagram::Ranges(const Actions& atI, const Actions& atJ) const {
    const double L = properties_.length;
    const SpanLoad& q = load_;
    // Every place an extreme can fall, in turn: the ends, both sides of each point force, and
    // inside each stretch where the derivative of the action vanishes. The first place of a
    // value keeps it.
    const std::span<const double> breaks = this->breaks();
    std::array<ActionRange, 3> ranges;
    for (int kind = 0; kind < 3; ++kind) {
        ranges[kind].max = ranges[kind].min = {Component(atI, kind), 0.0};
    }
    auto see = [&ranges](const Actions& a, double x) {
        for (int kind = 0; kind < 3; ++kind) {
            const double v = Component(a, kind);
            ActionRange& r = ranges[kind];
            if (v > r.max.value) {
                r.max = {v, x};
            }
            if (v < r.min.value) {
                r.min = {v, x};
            }
        }
    };
    see(atJ, L);
    for (std::size_t b = 1; b + 1 < breaks.size(); ++b) {
        see(At(breaks[b], false), breaks[b]);
        see(At(breaks[b], true), breaks[b]);
    }
    for (std::size_t b = 0; b + 1 < breaks.size(); ++b) {
        const double lo = breaks[b];
        const double hi = breaks[b + 1];
        Roots inside;
        // dN/dx = -px and dT/dx = py: linear.
        AddRoots(0.0, (q.pxJ - q.pxI) / L, q.pxI, lo, hi, inside);
        AddRoots(0.0, (q.pyJ - q.pyI) / L, q.pyI, lo, hi, inside);
        // dM/dx = T: quadratic in the stretch.
        // At i, AtI() is At(0, true).
        const double tLo = b == 0 ? atI.T : At(lo, true).T;
        const double tStart = tLo - (q.pyI * lo + (q.pyJ - q.pyI) * lo * lo / (2.0 * L));
        AddRoots((q.pyJ - q.pyI) / (2.0 * L), q.pyI, tStart, lo, hi, inside);
        for (int k = 0; k < inside.count; ++k) {
            see(At(inside.x[k], true), inside.x[k]);
        }
    }
    return ranges;
}

namespace {

// A polynomial of degree three at most: c[n] multiplies x^n.
using Cubic = std::array<double, 4>;

double ValueOf(const Cubic& c, double x) {
    return ((c[3] * x + c[2]) * x + c[1]) * x + c[0];
}

// Where p changes sign inside (lo, hi). Between the places where its derivative vanishes p is
// monotone: one root at most, bracketed and found by Newton's steps kept inside the bracket.
void AddSignChanges(const Cubic& p, double lo, double hi, std::vector<double>& out) {
    if (p[3] == 0.0) {
        Roots roots;
        AddRoots(p[2], p[1], p[0], lo, hi, roots);
        out.insert(out.end(), roots.x, roots.x + roots.count);
        return;
    }
    Roots turns;
    AddRoots(3.0 * p[3], 2.0 * p[2], p[1], lo, hi, turns);
    // Two at most, from one quadratic.
    if (turns.count == 2 && turns.x[1] < turns.x[0]) {
        std::swap(turns.x[0], turns.x[1]);
    }
    double from = lo;
    for (int k = 0; k <= turns.count; ++k) {
        const double to = k < turns.count ? turns.x[k] : hi;
        double a = from, b = to;
        double fa = ValueOf(p, a);
        if ((fa < 0.0) != (ValueOf(p, b) < 0.0) && fa != 0.0) {
            double x = 0.5 * (a + b);
            for (int step = 0; step < 100 && a < x && x < b; ++step) {
                const double fx = ValueOf(p, x);
                if (fx == 0.0) {
                    break;
                }
                ((fx < 0.0) == (fa < 0.0) ? a : b) = x;
                fa = ValueOf(p, a);
                const double slope = (3.0 * p[3] * x + 2.0 * p[2]) * x + p[1];
                const double newton = slope != 0.0 ? x - fx / slope : a;
                x = newton > a && newton < b ? newton : 0.5 * (a + b);
            }
            out.push_back(x);
        }
        from = to;
    }
}

} // namespace

std::vector<double> MemberDiagram::SignChanges() const {
    const double L = properties_.length;
    const SpanLoad& q = load_;
    const double dpx = q.pxJ - q.pxI;
    const double dpy = q.pyJ - q.pyI;
    const std::span<const double> breaks = this->breaks();
    std::vector<double> changes;
    for (std::size_t b = 0; b + 1 < breaks.size(); ++b) {
        const double lo = breaks[b];
        // The actions of At() in this stretch, the point forces up to lo included.
        Cubic n{-endForces_(0), -q.pxI, -dpx / (2.0 * L), 0.0};
        Cubic t{endForces_(1), q.pyI, dpy / (2.0 * L), 0.0};
        Cubic m{-endForces_(2), endForces_(1), q.pyI / 2.0, dpy / (6.0 * L)};
        for (const PointForce& p : q.points) {
            if (p.a <= lo) {
                n[0] -= p.px;
                t[0] += p.py;
                m[0] -= p.py * p.a + p.mz;
                m[1] += p.py;
            }
        }
        for (const Cubic& action : {n, t, m}) {
            AddSignChanges(action, lo, breaks[b + 1], changes);
        }
    }
    return changes;
}

SectionDisplacement MemberDiagram::DisplacementAt(double x, const Vector6& memberEnds) const {
    const MemberProperties& p = properties_;
    // Gauss-Legendre, 3 points: exact for the quartic (x - s) M(s) on each stretch.
    static const double kNodes[3] = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static const double kWeights[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    double intN = 0.0;
    double intT = 0.0;
    double intM = 0.0;
    double intMoment = 0.0; // integral of (x - s) M(s)
    const std::span<const double> breaks = this->breaks();
    for (std::size_t b = 0; b + 1 < breaks.size() && breaks[b] < x; ++b) {
        const double lo = breaks[b];
        const double hi = std::min(breaks[b + 1], x);
        const double half = (hi - lo) / 2.0;
        for (int g = 0; g < 3; ++g) {
            const double s = lo + half * (1.0 + kNodes[g]);
            const Actions a = At(s, true);
            const double w = half * kWeights[g];
            intN += w * a.N;
            intT += w * a.T;
            intM += w * a.M;
            intMoment += w * (x - s) * a.M;
        }
    }
    // rz' = M / EI + free curvature, v' = rz - T / (G As), u' = N / EA + free strain.
    SectionDisplacement d;
    d.u = memberEnds(0) + intN / p.EA;
    d.rz = memberEnds(2) + intM / p.EI;
    d.v = memberEnds(1) + memberEnds(2) * x + intMoment / p.EI - p.shearCompliance * intT;
    if (load_.strain != 0.0 || load_.curvature != 0.0) {
        d.u += load_.strain * x;
        d.rz += load_.curvature * x;
        d.v += load_.curvature * x * x / 2.0;
    }
    return d;
}

} // namespace orv::solver
