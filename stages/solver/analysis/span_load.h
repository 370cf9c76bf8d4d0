// Loads along one member in its local axes: a linear distributed load over the whole span (per
// unit length of the member), point forces and couples inside it, and a strain and a curvature
// the member would take if free (of a change of temperature). Every load kind of the model
// reduces to this: distributed loads in any direction, point loads, couples, self weight and
// temperature.
#pragma once

#include <vector>

namespace orv::solver {

struct PointForce {
    // Distance from the i end.
    double a = 0.0;
    double px = 0.0; // along local x
    double py = 0.0; // along local y
    double mz = 0.0; // couple, counter-clockwise
};

struct SpanLoad {
    // Distributed load at the i end and at the j end, linear between; local components.
    double pxI = 0.0;
    double pxJ = 0.0;
    double pyI = 0.0;
    double pyJ = 0.0;
    std::vector<PointForce> points;
    // Free strain along x and free curvature (d rz / dx), the same along the span.
    double strain = 0.0;
    double curvature = 0.0;

    bool empty() const {
        return pxI == 0.0 && pxJ == 0.0 && pyI == 0.0 && pyJ == 0.0 && points.empty() &&
               strain == 0.0 && curvature == 0.0;
    }
    // this += factor * other.
    void AddScaled(const SpanLoad& other, double factor);
};

// Moments of the load about the i end over a span of the given length: axial[n] = integral of
// px(s) s^n ds plus the point forces' px a^n, transverse[n] likewise for py, couples[n] the sum
// of the couples' mz a^n.
struct LoadMoments {
    double axial[2] = {0.0, 0.0};
    double transverse[4] = {0.0, 0.0, 0.0, 0.0};
    double couples[3] = {0.0, 0.0, 0.0};
};
LoadMoments MomentsOf(const SpanLoad& load, double length);

} // namespace orv::solver
