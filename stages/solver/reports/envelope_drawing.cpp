/*
 * Draws one family's envelopes as a single SVG page: three panels, one below the other, for N, T
 * and M, with the curves of maximum and minimum over the frame. WriteEnvelopeDrawing sizes the
 * page, derives a value scale for each kind from its largest peak, then hands a Panel to DrawFrame
 * and DrawCurves. Panel turns model coordinates into page pixels, so the curves are offset in
 * model units first. Above the member limit for detail, one panel shows the frame alone with a
 * note.
 */
#include "solver/reports/envelope_drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/block_writer.h"
#include "model/design_actions.h"
#include "solver/analysis/combinations_ntc.h"
#include "solver/analysis/envelopes.h"
#include "solver/reports/markup_text.h"
#include "solver/reports/number_format.h"
#include "solver/reports/svg_drawing.h"
#include "solver/reports/svg_layout.h"

namespace orv::solver {

namespace {

constexpr double kWidth = 800.0;
constexpr double kMargin = 100.0;
constexpr double kTitleBand = 48.0;
constexpr double kLabelSize = 10.0;
const char* const kMaxColour = "#cc3333";
const char* const kMinColour = "#3333cc";
const char* const kKindNames[3] = {"sforzo normale N", "taglio T", "momento flettente M"};

// Model coordinates to pixels of one panel.
class Panel {
  public:
    // A model of size 20 and 10 high gets 40 pixels a unit and a panel 48 + 400 + 200 = 648 high.
    // A size of zero falls back to a scale of 1 instead of dividing by zero.
    Panel(const Frame& f, double top) : top_(top) {
        const Frame::Bounds b = f.NodeBounds();
        xMin_ = b.xMin;
        yMax_ = b.yMax;
        const double size = f.Size();
        scale_ = size > 0.0 ? kWidth / size : 1.0;
        height_ = kTitleBand + (b.yMax - b.yMin) * scale_ + 2 * kMargin;
    }
    double height() const { return height_; }
    double X(double x) const { return kMargin + (x - xMin_) * scale_; }
    // SVG's y grows downwards, so heights are measured down from the highest node, which lies 148
    // pixels below the panel's top.
    double Y(double y) const { return top_ + kTitleBand + kMargin + (yMax_ - y) * scale_; }
    std::string Point(double x, double y) const {
        std::string point = Fixed1(X(x));
        point += ',';
        point += Fixed1(Y(y));
        return point;
    }

  private:
    double top_, xMin_ = 0.0, yMax_ = 0.0, scale_ = 1.0, height_ = 0.0;
};

// Compares absolute values, as the largest may be a negative minimum; with no members the result
// is 0, which the caller takes as nothing to scale.
double Largest(const FamilyEnvelope& e, int kind) {
    double largest = 0.0;
    for (const auto& member : e.members) {
        largest =
            std::max({largest, std::abs(member[kind].max.value), std::abs(member[kind].min.value)});
    }
    return largest;
}

// The envelope's own stations and fine equal steps, for smooth curves.
std::vector<Station> DrawingStations(const Analysis& a, std::size_t member) {
    constexpr int kSteps = 32;
    std::vector<Station> stations = SampleStations(a, member);
    const double length = a.frame.members[member].properties.length;
    for (int step = 1; step < kSteps; ++step) {
        stations.push_back({length * step / kSteps, true});
    }
    // A step may fall on one of the envelope's own stations. Both are kept, and at equal x the one
    // with beyondPoints false comes first, an order that sorting by x alone would not promise.
    std::sort(stations.begin(), stations.end(), [](const Station& l, const Station& r) {
        return l.x < r.x || (l.x == r.x && !l.beyondPoints && r.beyondPoints);
    });
    return stations;
}

void DrawFrame(const Frame& f, const Panel& panel, model::BlockWriter& out) {
    out << "<path fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" d=\"";
    for (const FrameMember& m : f.members) {
        out << "M" << panel.Point(f.nodes[m.nodeI].x, f.nodes[m.nodeI].y) << "L"
            << panel.Point(f.nodes[m.nodeJ].x, f.nodes[m.nodeJ].y);
        out.Done();
    }
    out << "\"/>\n";
}

// Both curves of one kind along every member, and each member's peaks.
void DrawCurves(const Analysis& a, const FamilyEnvelope& e, int kind, double valueScale,
                const Panel& panel, double top, model::BlockWriter& out) {
    const Frame& f = a.frame;
    const DesignFamily& family = f.designFamilies[e.family];
    // M on the side of the fibres it stretches, N and T on the side of positive y.
    const double side = kind == kBending ? -1.0 : 1.0;
    // Labels are placed in panel coordinates: the boxes below subtract top, while the text itself
    // is written at page height.
    LabelSpace labels(2 * kMargin + kWidth, panel.height());
    // Reserved first, so that no peak label covers the title lines.
    labels.Take({0.0, 0.0, 2 * kMargin + kWidth, kTitleBand});
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        const FrameMember& member = f.members[m];
        const FrameNode& i = f.nodes[member.nodeI];
        // Goes x along the member from node i, then sideways by the offset. On a horizontal member
        // (c = 1, s = 0) a positive N lands above the axis, a positive M below it.
        const auto at = [&](double x, double value) {
            const double offset = side * valueScale * value;
            return panel.Point(i.x + member.c * x - member.s * offset,
                               i.y + member.s * x + member.c * offset);
        };
        const CaseActions actions = ActionsAt(a, m, DrawingStations(a, m));
        const AlternatingActions seismic(a, family, m);
        const std::vector<Station>& stations = actions.stations;
        // Appended a piece at a time: GCC 12 takes "L" + text for an overlapping copy.
        std::string maxPath(1, 'M');
        // Both curves start on the axis at node i and come back to it at the far end, so a value
        // at an end shows as a step off the axis.
        maxPath += at(0.0, 0.0);
        std::string minPath = maxPath;
        const auto line = [](std::string& path, const std::string& point) {
            path += 'L';
            path += point;
        };
        for (std::size_t s = 0; s < stations.size(); ++s) {
            // The envelope is worked out afresh at every station, since the governing choice may
            // change along the member.
            const ResultEnvelope r =
                EnvelopeOf(family.cases, actions.At(s, kind), seismic.At(kind, stations[s].x));
            line(maxPath, at(stations[s].x, r.max.value));
            line(minPath, at(stations[s].x, r.min.value));
        }
        const double length = member.properties.length;
        line(maxPath, at(length, 0.0));
        line(minPath, at(length, 0.0));
        out << "<path fill=\"none\" stroke=\"" << kMaxColour << "\" stroke-width=\"1\" d=\""
            << maxPath << "\"/>\n<path fill=\"none\" stroke=\"" << kMinColour
            << "\" stroke-width=\"1\" d=\"" << minPath << "\"/>\n";
        out.Done();
        // Labels show the peaks stored in the envelope, the values the tables print, not the
        // largest of the points just sampled.
        const ResultEnvelope& r = e.members[m][kind];
        for (const auto& [peak, colour] :
             {std::pair(r.max, kMaxColour), std::pair(r.min, kMinColour)}) {
            if (peak.value == 0.0) {
                continue;
            }
            const double offset = side * valueScale * peak.value;
            const double px = panel.X(i.x + member.c * peak.x - member.s * offset);
            const double py = panel.Y(i.y + member.s * peak.x + member.c * offset);
            const std::string text = Scientific(peak.value);
            const double width = TextWidth(text, kLabelSize);
            // Tries the right of the peak, then the left, 3 pixels away; where both are occupied
            // the label is dropped. Earlier members take their places first, and a maximum goes
            // before its minimum.
            for (const double left : {px + 3.0, px - 3.0 - width}) {
                const Box box{left, py - top - kLabelSize, left + width, py - top + 2.0};
                if (labels.Free(box)) {
                    labels.Take(box);
                    out << "<text x=\"" << Fixed1(left) << "\" y=\"" << Fixed1(py) << "\" fill=\""
                        << colour << "\" font-size=\"10\">" << MarkupText(text) << "</text>\n";
                    break;
                }
            }
        }
    }
}

} // namespace

void WriteEnvelopeDrawing(const Analysis& a, const FamilyEnvelope& e, std::ostream& stream) {
    const Frame& f = a.frame;
    model::BlockWriter out(stream);
    const std::string family = FamilyLabel(f, f.designFamilies[e.family]);
    const bool detail = f.members.size() <= kDrawingDetailLimit;
    const double panelHeight = Panel(f, 0.0).height();
    const double height = detail ? 3 * panelHeight : panelHeight;
    const double width = 2 * kMargin + kWidth;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Fixed1(width) << "\" height=\""
        << Fixed1(height) << "\" viewBox=\"0 0 " << Fixed1(width) << " " << Fixed1(height)
        << "\" font-family=\"sans-serif\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    if (!detail) {
        const Panel panel(f, 0.0);
        out << "<text x=\"10\" y=\"24\" font-size=\"14\" fill=\"#aa0000\">Inviluppo " << family
            << ": modello grande (" << std::to_string(f.members.size())
            << " aste), diagrammi in risultati.txt e risultati.csv</text>\n";
        DrawFrame(f, panel, out);
    }
    for (int kind = 0; detail && kind < 3; ++kind) {
        const double top = kind * panelHeight;
        const Panel panel(f, top);
        const double largest = Largest(e, kind);
        const double size = f.Size() > 0.0 ? f.Size() : 1.0;
        // In model units per unit of result: with size 10 and a largest value of 40 the scale is
        // 0.02 and the peak is drawn 0.8 off the axis. Each kind has its own scale, so the panels
        // cannot be compared by eye. Where all results are zero the curves lie on the axis.
        const double valueScale = largest > 0.0 ? 0.08 * size / largest : 0.0;
        out << "<text x=\"10\" y=\"" << Fixed1(top + 22.0)
            << "\" font-size=\"14\" font-weight=\"bold\">Inviluppo " << family << ": "
            << kKindNames[kind] << "</text>\n"
            << "<text x=\"10\" y=\"" << Fixed1(top + 40.0) << "\" font-size=\"11\"><tspan fill=\""
            << kMaxColour << "\">massimo</tspan> e <tspan fill=\"" << kMinColour
            << "\">minimo</tspan>; massimo in valore assoluto " << Scientific(largest)
            << "</text>\n";
        DrawFrame(f, panel, out);
        DrawCurves(a, e, kind, valueScale, panel, top, out);
    }
    out << "</svg>\n";
}

} // namespace orv::solver
