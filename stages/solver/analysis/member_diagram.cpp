#include "solver/analysis/member_diagram.h"

#include <algorithm>
#include <cmath>

namespace orv::solver {

MemberDiagram::MemberDiagram(const MemberProperties& properties, const SpanLoad& load,
                             const Vector6& endForces)
    : properties_(properties), load_(load), endForces_(endForces) {
    breaks_.push_back(0.0);
    for (const PointForce& p : load_.points) {
        breaks_.push_back(p.a);
    }
    breaks_.push_back(properties_.length);
    std::sort(breaks_.begin(), breaks_.end());
    breaks_.erase(std::unique(breaks_.begin(), breaks_.end()), breaks_.end());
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
            a.M += p.py * (x - p.a);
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
        }
    }
    return a;
}

namespace {

double Component(const Actions& a, int kind) {
    return kind == kAxial ? a.N : kind == kShear ? a.T : a.M;
}

// Roots of c2 x^2 + c1 x + c0 inside (lo, hi).
void AddRoots(double c2, double c1, double c0, double lo, double hi, std::vector<double>& out) {
    auto keep = [&](double x) {
        if (x > lo && x < hi) {
            out.push_back(x);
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
    const double L = properties_.length;
    const SpanLoad& q = load_;
    // Every place an extreme can fall: the ends, both sides of each point force, and inside
    // each stretch where the derivative of the action vanishes.
    std::vector<Actions> values{AtI(), AtJ()};
    std::vector<double> places{0.0, L};
    auto add = [&](double x, bool beyond) {
        values.push_back(At(x, beyond));
        places.push_back(x);
    };
    for (std::size_t b = 1; b + 1 < breaks_.size(); ++b) {
        add(breaks_[b], false);
        add(breaks_[b], true);
    }
    for (std::size_t b = 0; b + 1 < breaks_.size(); ++b) {
        const double lo = breaks_[b];
        const double hi = breaks_[b + 1];
        std::vector<double> inside;
        // dN/dx = -px and dT/dx = py: linear.
        AddRoots(0.0, (q.pxJ - q.pxI) / L, q.pxI, lo, hi, inside);
        AddRoots(0.0, (q.pyJ - q.pyI) / L, q.pyI, lo, hi, inside);
        // dM/dx = T: quadratic in the stretch.
        const double tStart = At(lo, true).T - (q.pyI * lo + (q.pyJ - q.pyI) * lo * lo / (2.0 * L));
        AddRoots((q.pyJ - q.pyI) / (2.0 * L), q.pyI, tStart, lo, hi, inside);
        for (double x : inside) {
            add(x, true);
        }
    }
    std::array<ActionRange, 3> ranges;
    for (int kind = 0; kind < 3; ++kind) {
        ActionRange& r = ranges[kind];
        r.max = r.min = {Component(values[0], kind), places[0]};
        for (std::size_t n = 1; n < values.size(); ++n) {
            const double v = Component(values[n], kind);
            if (v > r.max.value) {
                r.max = {v, places[n]};
            }
            if (v < r.min.value) {
                r.min = {v, places[n]};
            }
        }
    }
    return ranges;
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
    for (std::size_t b = 0; b + 1 < breaks_.size() && breaks_[b] < x; ++b) {
        const double lo = breaks_[b];
        const double hi = std::min(breaks_[b + 1], x);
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
    // rz' = M / EI, v' = rz - T / (G As), u' = N / EA.
    SectionDisplacement d;
    d.u = memberEnds(0) + intN / p.EA;
    d.rz = memberEnds(2) + intM / p.EI;
    d.v = memberEnds(1) + memberEnds(2) * x + intMoment / p.EI - p.shearCompliance * intT;
    return d;
}

} // namespace orv::solver
