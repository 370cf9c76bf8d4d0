/*
 * Draws the seismic results as standalone SVG documents: one sheet with the first mode shapes in
 * panels, and one graph for each design spectrum. AddSeismicDrawings only registers names, titles
 * and callbacks; the drawing is done when a callback is run with a stream. Both writers start with
 * Open, add shapes through Text and Line, and must close the svg element themselves. They work in
 * drawing units with y growing downwards, so model heights and accelerations are subtracted from a
 * base line or flipped.
 */
#include "solver/reports/seismic_drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/reports/markup_text.h"
#include "solver/reports/number_format.h"
#include "solver/reports/svg_drawing.h"

namespace orv::solver {

namespace {

// At most this many modes are drawn, two to a row; a model of more members than the detailed
// drawing takes gets its first mode alone, without the frame at rest beneath it, so that the
// file stays of a size a browser opens.
constexpr std::size_t kModesDrawn = 6;
// A panel is 420 wide with a title strip of 30 above it, so a cell is 450 high. The margins leave
// a square of 340 for the frame.
constexpr double kPanel = 420.0;
constexpr double kMargin = 40.0;
constexpr double kTitle = 30.0;

// Leaves the svg element open. The white rectangle comes first because later elements are painted
// over earlier ones.
void Open(std::ostream& out, double width, double height) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Fixed1(width) << "\" height=\""
        << Fixed1(height) << "\" viewBox=\"0 0 " << Fixed1(width) << " " << Fixed1(height)
        << "\" font-family=\"sans-serif\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
}

// The text goes through MarkupText because it can hold a spectrum's name from the model, with
// characters that would break the markup.
void Text(std::ostream& out, double x, double y, double size, const std::string& text,
          const char* anchor = "start") {
    out << "<text x=\"" << Fixed1(x) << "\" y=\"" << Fixed1(y) << "\" font-size=\"" << Fixed1(size)
        << "\" text-anchor=\"" << anchor << "\">" << MarkupText(text) << "</text>\n";
}

// The style is copied as it stands into the tag, so it must be a list of ready attributes.
void Line(std::ostream& out, double x1, double y1, double x2, double y2, const char* style) {
    out << "<line x1=\"" << Fixed1(x1) << "\" y1=\"" << Fixed1(y1) << "\" x2=\"" << Fixed1(x2)
        << "\" y2=\"" << Fixed1(y2) << "\" " << style << "/>\n";
}

// Rounds to one decimal of a percent: 0.8537 becomes 854, then 85.4.
std::string Percent(double ratio) {
    return Short(std::round(1000.0 * ratio) / 10.0);
}

} // namespace

void WriteModeDrawing(const Analysis& a, std::ostream& out) {
    const Frame& f = a.frame;
    const bool detailed = f.members.size() <= kDrawingDetailLimit;
    const std::size_t count = std::min(detailed ? kModesDrawn : 1, a.seismic.modes.size());
    const std::size_t columns = std::min<std::size_t>(2, count);
    // Rounds up, so an odd last mode gets a row: 3 modes take 2 rows, and 6 modes make a sheet of
    // 840 by 1350.
    const std::size_t rows = (count + 1) / 2;
    const double cell = kPanel + kTitle;
    Open(out, static_cast<double>(columns) * kPanel, static_cast<double>(rows) * cell);
    const Frame::Bounds b = f.NodeBounds();
    const double inner = kPanel - 2 * kMargin;
    // The lower bound keeps the division finite for a frame of size zero, whose coordinate
    // differences are zero as well.
    const double scale = inner / std::max(f.Size(), 1e-300);
    // The largest translation of a shape is drawn as a tenth of the panel.
    const double amplitude = 0.1 * inner;
    for (std::size_t i = 0; i < count; ++i) {
        const Mode& mode = a.seismic.modes[i];
        const std::vector<std::array<double, 3>>& u = a.seismic.modeStates[i].displacements;
        // Only translations count here. Members are drawn straight between displaced nodes, so the
        // nodes' rotations don't appear in the drawing.
        double largest = 0.0;
        for (const auto& node : u) {
            largest = std::max({largest, std::abs(node[kUx]), std::abs(node[kUy])});
        }
        // Centres the frame across the panel: with a scale of 34, a frame 6 wide takes 204 of the
        // 340, so it starts 40 + 68 = 108 from the panel's left edge.
        const double left = static_cast<double>(i % 2) * kPanel + kMargin +
                            0.5 * (inner - (b.xMax - b.xMin) * scale);
        const double top = static_cast<double>(i / 2) * cell;
        // The height of the lowest node at rest. Adding half the frame's height to the middle of
        // the panel centres the frame vertically.
        const double base = top + kTitle + kMargin + 0.5 * (inner + (b.yMax - b.yMin) * scale);
        // A shift of 0 gives the node at rest; a shift of amplitude moves it by its share of the
        // largest translation.
        const auto X = [&](std::size_t n, double shift) {
            return left + (f.nodes[n].x - b.xMin) * scale + shift * u[n][kUx] / largest;
        };
        const auto Y = [&](std::size_t n, double shift) {
            return base - (f.nodes[n].y - b.yMin) * scale - shift * u[n][kUy] / largest;
        };
        const double textLeft = static_cast<double>(i % 2) * kPanel + 10;
        Text(out, textLeft, top + 18, 14,
             "Modo " + std::to_string(i + 1) + ": T = " + Short(mode.period) + " s");
        Text(out, textLeft, top + 36, 12,
             "massa partecipante X " + Percent(mode.massRatio[kUx]) + " %, Y " +
                 Percent(mode.massRatio[kUy]) + " %");
        for (const FrameMember& m : f.members) {
            const auto i0 = static_cast<std::size_t>(m.nodeI);
            const auto j0 = static_cast<std::size_t>(m.nodeJ);
            // The grey line goes out before the red one of the same member, so the red one lies on
            // top.
            if (detailed) {
                Line(out, X(i0, 0), Y(i0, 0), X(j0, 0), Y(j0, 0),
                     "stroke=\"#bbbbbb\" stroke-width=\"1\"");
            }
            Line(out, X(i0, amplitude), Y(i0, amplitude), X(j0, amplitude), Y(j0, amplitude),
                 "stroke=\"#c0392b\" stroke-width=\"1.5\"");
        }
    }
    out << "</svg>\n";
}

void WriteSpectrumDrawing(const Analysis& a, std::size_t index, std::ostream& out) {
    // The index must be that of an existing spectrum; it is not checked here.
    const SpectrumResponse& r = a.seismic.spectra[index];
    const double width = 720, height = 460, left = 80, right = 30, top = 60, bottom = 60;
    // The axis reaches at least 4 s and 1.2 TD: a TD of 2.5 s gives 3 s, so 4 s stands. A combined
    // mode of 5 s then stretches it to 5.5 s, so that its mark stays inside the plot.
    double longest = std::max(4.0, 1.2 * r.shape.TD);
    for (int i = 0; i < r.modesUsed; ++i) {
        longest = std::max(longest, 1.1 * a.seismic.modes[static_cast<std::size_t>(i)].period);
    }
    constexpr int kSamples = 400;
    std::vector<double> values;
    double highest = 0.0;
    for (int k = 0; k <= kSamples; ++k) {
        // The product is taken before the division, in floating point; k / kSamples alone would be
        // an integer 0 up to the last sample.
        values.push_back(DesignAcceleration(r.spectrum, r.shape, longest * k / kSamples));
        highest = std::max(highest, values.back());
    }
    const double plotWidth = width - left - right, plotHeight = height - top - bottom;
    const auto X = [&](double period) { return left + plotWidth * period / longest; };
    // The axis ends at 1.1 times the highest sample, which leaves a tenth of that value free above
    // the curve.
    const auto Y = [&](double sd) { return top + plotHeight * (1.0 - sd / (1.1 * highest)); };
    Open(out, width, height);
    Text(out, 10, 24, 15,
         "Spettro di progetto \"" + r.spectrum.name + "\" (direzione " +
             (r.spectrum.direction == model::SpectrumDirection::kVertical ? "Y" : "X") +
             ", q = " + Short(r.spectrum.q) + "): Sd(T) con i periodi dei modi combinati");
    Line(out, left, top, left, top + plotHeight, "stroke=\"black\"");
    Line(out, left, top + plotHeight, left + plotWidth, top + plotHeight, "stroke=\"black\"");
    Text(out, left + plotWidth, height - 20, 12, "T [s]", "end");
    Text(out, 10, top - 8, 12, "Sd");
    for (int tick = 0; tick <= 4; ++tick) {
        const double t = longest * tick / 4;
        Text(out, X(t), top + plotHeight + 16, 11, Short(t), "middle");
        const double sd = 1.1 * highest * tick / 4;
        Text(out, left - 6, Y(sd) + 4, 11, Short(sd), "end");
    }
    out << "<polyline fill=\"none\" stroke=\"#1f4e79\" stroke-width=\"2\" points=\"";
    for (int k = 0; k <= kSamples; ++k) {
        // The periods must be worked out as in the sampling loop, since the values are matched to
        // them by index alone.
        out << (k == 0 ? "" : " ") << Fixed1(X(longest * k / kSamples)) << ","
            << Fixed1(Y(values[static_cast<std::size_t>(k)]));
    }
    out << "\"/>\n";
    for (int i = 0; i < r.modesUsed; ++i) {
        const double period = a.seismic.modes[static_cast<std::size_t>(i)].period;
        // The accelerations run parallel to the modes, and only the first modesUsed of them are
        // read.
        const double sd = r.acceleration[static_cast<std::size_t>(i)];
        Line(out, X(period), top + plotHeight, X(period), Y(sd),
             "stroke=\"#c0392b\" stroke-dasharray=\"4 3\"");
        out << "<circle cx=\"" << Fixed1(X(period)) << "\" cy=\"" << Fixed1(Y(sd))
            << "\" r=\"4\" fill=\"#c0392b\"/>\n";
        // Numbers are staggered by 0, 12 and 24 units in turn, so those of modes with close
        // periods don't overprint; mode 4 starts again at the height of mode 1.
        Text(out, X(period) + 5, Y(sd) - 6 - 12.0 * (i % 3), 11, std::to_string(i + 1));
    }
    out << "</svg>\n";
}

void AddSeismicDrawings(const Analysis& analysis, DrawingNames& names,
                        std::vector<DrawingFile>& drawings) {
    if (analysis.seismic.Empty()) {
        return;
    }
    drawings.push_back({names.Take("modi"), "Modi di vibrare",
                        [&analysis](std::ostream& out) { WriteModeDrawing(analysis, out); }});
    for (std::size_t s = 0; s < analysis.seismic.spectra.size(); ++s) {
        const std::string& name = analysis.seismic.spectra[s].spectrum.name;
        // The callback keeps a reference to the analysis, which must outlive the list of drawings.
        // The index is copied, because the loop variable is gone by the time the callback runs.
        drawings.push_back(
            {names.Take("spettro_" + name), "Spettro di progetto \"" + name + "\"",
             [&analysis, s](std::ostream& out) { WriteSpectrumDrawing(analysis, s, out); }});
    }
}

} // namespace orv::solver
