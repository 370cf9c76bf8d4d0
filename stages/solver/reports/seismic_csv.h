// The seismic analysis in risultati.csv, for any writer of rows with Text, Id, Number and End
// (csv_report.cpp's): each spectrum's effects as rows of the sections of results, named by the
// spectrum, its CQC magnitudes (displacements those of the structure, mu_d times the design
// spectrum's); and the sections MODI and FORME_MODALI. Nothing for a model without masses.
#pragma once

#include <algorithm>
#include <cmath>

#include "solver/analysis/frame_analysis.h"
#include "solver/reports/number_format.h"

namespace orv::solver {

// Turns the seismic results into CSV rows. The row writers for displacements, reactions and member
// end forces print no heading, so the caller must have opened the matching section first;
// WriteModeSections writes its own headings and also needs Row from the writer. For each spectrum
// a first pass feeds the values to noise floors and a second prints them, because a floor must
// know the largest value before the first number goes out. Displacements are multiplied by
// displacementFactor in both passes, while reactions and end forces are printed as stored.
template <typename Csv> void WriteSeismicDisplacementRows(const Analysis& a, Csv& csv) {
    const Frame& f = a.frame;
    for (const SpectrumResponse& r : a.seismic.spectra) {
        NoiseFloor translation, rotation;
        for (const auto& u : r.displacements) {
            translation.See(r.displacementFactor * std::max(u[kUx], u[kUy]));
            rotation.See(r.displacementFactor * u[kRz]);
        }
        for (std::size_t n = 0; n < f.nodes.size(); ++n) {
            const auto& u = r.displacements[n];
            const double mu = r.displacementFactor;
            csv.Text(r.spectrum.name)
                .Id(f.nodes[n].id)
                .Number(mu * u[kUx], translation)
                .Number(mu * u[kUy], translation);
            // A node without a rotation equation gets an empty cell, not a zero, which also keeps
            // its row as long as the others.
            if (f.nodes[n].equation[kRz] == kUndefined) {
                csv.Text("");
            } else {
                csv.Number(mu * u[kRz], rotation);
            }
            csv.End();
        }
    }
}

template <typename Csv> void WriteSeismicReactionRows(const Analysis& a, Csv& csv) {
    const Frame& f = a.frame;
    for (const SpectrumResponse& r : a.seismic.spectra) {
        NoiseFloor force, moment;
        for (const auto& q : r.reactions) {
            // Forces and moments have separate floors because their units differ. The values are
            // CQC magnitudes, so the larger is taken without abs.
            force.See(std::max(q[kUx], q[kUy]));
            moment.See(q[kRz]);
        }
        for (std::size_t n = 0; n < f.nodes.size(); ++n) {
            if (f.nodes[n].Supported()) {
                const auto& q = r.reactions[n];
                csv.Text(r.spectrum.name)
                    .Id(f.nodes[n].id)
                    .Number(q[kUx], force)
                    .Number(q[kUy], force)
                    .Number(q[kRz], moment)
                    .End();
            }
        }
    }
}

template <typename Csv> void WriteSeismicMemberRows(const Analysis& a, Csv& csv) {
    const Frame& f = a.frame;
    for (const SpectrumResponse& r : a.seismic.spectra) {
        NoiseFloor force, moment;
        for (const Vector6& e : r.endForces) {
            force.See(std::max({e(0), e(1), e(3), e(4)}));
            moment.See(std::max(e(2), e(5)));
        }
        for (std::size_t m = 0; m < f.members.size(); ++m) {
            const Vector6& e = r.endForces[m];
            csv.Text(r.spectrum.name).Id(f.members[m].id);
            // End 0 reads entries 0, 1 and 2, end 1 reads 3, 4 and 5; the third of each group is
            // the moment.
            for (int end = 0; end < 2; ++end) {
                csv.Number(e(3 * end), force)
                    .Number(e(3 * end + 1), force)
                    .Number(e(3 * end + 2), moment);
            }
            csv.End();
        }
    }
}

// MODI: period, frequency, participating mass ratios and their running sums; FORME_MODALI:
// each shape scaled to a largest translation of 1.
template <typename Csv> void WriteModeSections(const Analysis& a, Csv& csv) {
    const SeismicResults& s = a.seismic;
    if (s.Empty()) {
        return;
    }
    // This floor is never shown a value, so these figures are not measured against a largest one,
    // unlike the shape rows further down.
    const NoiseFloor exact;
    csv.Row({});
    csv.Row({"MODI"});
    csv.Row({"modo", "T", "f", "mx", "my", "mx_cumulata", "my_cumulata"});
    double x = 0.0, y = 0.0;
    for (std::size_t i = 0; i < s.modes.size(); ++i) {
        const Mode& m = s.modes[i];
        // The sums are updated before the row is written, so they include its own mode: ratios of
        // 0.80 and 0.15 give 0.80, then 0.95.
        x += m.massRatio[kUx];
        y += m.massRatio[kUy];
        csv.Id(static_cast<int>(i + 1))
            .Number(m.period, exact)
            .Number(m.frequency, exact)
            .Number(m.massRatio[kUx], exact)
            .Number(m.massRatio[kUy], exact)
            .Number(x, exact)
            .Number(y, exact)
            .End();
    }
    csv.Row({});
    csv.Row({"FORME_MODALI"});
    csv.Row({"modo", "nodo", "ux", "uy", "rz"});
    const Frame& f = a.frame;
    for (std::size_t i = 0; i < s.modes.size(); ++i) {
        const std::vector<std::array<double, 3>>& u = s.modeStates[i].displacements;
        double largest = 0.0;
        for (const auto& node : u) {
            largest = std::max({largest, std::abs(node[kUx]), std::abs(node[kUy])});
        }
        NoiseFloor translation, rotation;
        // The division below makes the largest translation 1, so the floor can be told so without
        // a pass: 0.02 and -0.05 become 0.4 and -1.
        translation.See(1.0);
        for (const auto& node : u) {
            // Rotations are divided by the largest translation too, not by their own largest, so
            // the shape keeps its proportions.
            rotation.See(node[kRz] / largest);
        }
        for (std::size_t n = 0; n < f.nodes.size(); ++n) {
            csv.Id(static_cast<int>(i + 1))
                .Id(f.nodes[n].id)
                .Number(u[n][kUx] / largest, translation)
                .Number(u[n][kUy] / largest, translation);
            if (f.nodes[n].equation[kRz] == kUndefined) {
                csv.Text("");
            } else {
                csv.Number(u[n][kRz] / largest, rotation);
            }
            csv.End();
        }
    }
}

} // namespace orv::solver
