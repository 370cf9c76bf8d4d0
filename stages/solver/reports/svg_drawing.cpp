#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "model/block_writer.h"
#include "model/id_index.h"
#include "solver/reports/markup_text.h"
#include "solver/reports/recent_numbers.h"
#include "solver/reports/svg_drawing.h"
#include "solver/reports/svg_layout.h"

namespace orv::solver {

namespace {

constexpr double kWidth = 640.0; // drawing area, pixels
constexpr double kMargin = 70.0; // around it, for supports, diagrams and labels
constexpr int kSamples = 12;     // stretches per member along a diagram or deformed shape
// Significant digits of the largest value of a diagram; the others get as many decimals.
constexpr int kLabelDigits = 4;
// End values are labelled this fraction of the length inside the member; extremes closer than
// this fraction to an end are the end's.
constexpr double kEndLabelAt = 0.1;
constexpr double kInsideSpan = 1e-9;

// Text sizes, pixels; lines of text are this much farther apart.
constexpr double kHeadingSize = 16.0;
constexpr double kFiguresSize = 13.0;
constexpr double kNoteSize = 14.0;
constexpr double kLabelSize = 10.0;
constexpr double kLeading = 4.0;
// The first line of a panel's title stands this far below the panel's top.
constexpr double kFirstBaseline = 24.0;

// A length in pixels, with one decimal, written straight into the drawing's text.
struct Px {
    explicit Px(double pixels) : value(pixels) {}
    double value;
};

model::BlockWriter& operator<<(model::BlockWriter& out, Px px) {
    AppendFixed1(out.text(), px.value);
    return out;
}

// Written in place in a row, for the many numbers of an element: no copy of each.
model::RowBuffer& operator<<(model::RowBuffer& row, Px px) {
    row.Advance(PutFixed1(row.Room(kFixed1Room), px.value));
    return row;
}

// A number label; built by appending, which also keeps GCC 12's -Wrestrict false alarm on
// literal + std::string at -O3 away.
std::string Numbered(const char* before, int id, const char* after) {
    std::string text(before);
    text.append(std::to_string(id)).append(after);
    return text;
}

// 1, 2 or 5 times a power of ten, at most `value`.
double RoundDown(double value) {
    if (!(value > 0.0) || !std::isfinite(value)) {
        return 1.0;
    }
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : {5.0, 2.0, 1.0}) {
        if (step * power <= value) {
            return step * power;
        }
    }
    return power;
}

// A line of a title or a note.
struct TextLine {
    std::string text;
    double size;
    bool bold;
};

void AppendLines(std::vector<TextLine>& lines, const std::string& text, double width, double size,
                 bool bold) {
    for (std::string& line : WrapText(text, width, size, bold)) {
        lines.push_back({std::move(line), size, bold});
    }
}

// Writes `lines` from the baseline `y` down; returns the baseline of the last.
double WriteLines(model::BlockWriter& out, const std::vector<TextLine>& lines, double x, double y,
                  const char* colour) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const TextLine& line = lines[k];
        if (k > 0) {
            y += line.size + kLeading;
        }
        out << "<text x=\"" << Px(x) << "\" y=\"" << Px(y) << "\" font-size=\"" << Px(line.size)
            << "\"";
        if (line.bold) {
            out << " font-weight=\"bold\"";
        }
        if (colour != nullptr) {
            out << " fill=\"" << colour << "\"";
        }
        out << ">" << MarkupText(line.text) << "</text>\n";
    }
    return y;
}

// A panel's title: what the panel shows, in bold, and its figures (scale, largest value).
struct PanelTitle {
    std::string heading;
    std::string figures;
};

class Canvas {
  public:
    Canvas(const Frame& frame, model::BlockWriter& out) : frame_(frame), out_(out) {
        const Frame::Bounds b = frame.NodeBounds();
        xMin_ = b.xMin;
        yMax_ = b.yMax;
        const double size = frame.Size();
        scale_ = size > 0.0 ? kWidth / size : 1.0;
        frameHeight_ = (b.yMax - b.yMin) * scale_;
    }

    double width() const { return (frame_.nodes.empty() ? 0.0 : kWidth) + 2 * kMargin; }
    // Room for a line of text between the margins of the drawing.
    double textWidth() const { return width() - kMargin; }

    // The lines of a panel's title as they fit the drawing's width.
    std::vector<TextLine> TitleLines(const PanelTitle& title) const {
        std::vector<TextLine> lines;
        AppendLines(lines, title.heading, textWidth(), kHeadingSize, true);
        if (!title.figures.empty()) {
            AppendLines(lines, title.figures, textWidth(), kFiguresSize, false);
        }
        return lines;
    }
    // Every panel gets a title band of the same height, that of the tallest title.
    void FitTitles(const std::vector<PanelTitle>& titles) {
        double below = 0.0; // from the first baseline to the last
        for (const PanelTitle& title : titles) {
            const std::vector<TextLine> lines = TitleLines(title);
            double height = 0.0;
            for (std::size_t k = 1; k < lines.size(); ++k) {
                height += lines[k].size + kLeading;
            }
            below = std::max(below, height);
        }
        titleBand_ = kFirstBaseline + below + 16.0;
    }
    double panelHeight() const { return titleBand_ + frameHeight_ + 2 * kMargin; }

    void StartPanel(double left, double top, const PanelTitle& title) {
        left_ = left;
        top_ = top;
        labels_ = LabelSpace(width(), panelHeight());
        hiddenLabels_ = 0;
        out_ << "<g>\n";
        const std::vector<TextLine> lines = TitleLines(title);
        const double last =
            WriteLines(out_, lines, left + kMargin / 2, top + kFirstBaseline, nullptr);
        labels_.Take({0.0, 0.0, width(), last - top + 6.0});
        // The note on labels left out, at the foot of the panel.
        labels_.Take({0.0, panelHeight() - 24.0, width(), panelHeight()});
    }
    // `leftOut`: what the labels left out are, for the note that counts them.
    void EndPanel(const char* leftOut = "Valori") {
        std::string text;
        if (!labelsFit_) {
            text = std::string(leftOut) + " non indicati: aste troppo fitte a questa scala (sono "
                                          "in risultati.txt).";
        } else if (hiddenLabels_ > 0) {
            text = std::string(leftOut) +
                   " non indicati per mancanza di spazio: " + std::to_string(hiddenLabels_) +
                   " (sono in risultati.txt).";
        }
        if (!text.empty()) {
            std::vector<TextLine> note;
            AppendLines(note, text, textWidth(), kFiguresSize, false);
            WriteLines(out_, {note.front()}, left_ + kMargin / 2, top_ + panelHeight() - 8.0,
                       "#666666");
        }
        out_ << "</g>\n";
    }

    // Labels are left out where members are too close for any: when the frame's drawing leaves
    // less than this many pixels square to each member.
    static constexpr double kLeastRoomPerMember = 24.0;
    void JudgeDensity(double frameWidth) {
        const double area = (frameWidth + kMargin) * (frameHeight_ + kMargin);
        const auto members = static_cast<double>(std::max<std::size_t>(frame_.members.size(), 1));
        labelsFit_ = std::sqrt(area / members) >= kLeastRoomPerMember;
    }
    // The members' lines, so that labels keep off them.
    void KeepLabelsOffMembers() {
        constexpr double kStep = 4.0, kHalf = 0.8;
        for (const FrameMember& m : frame_.members) {
            const FrameNode& i = frame_.nodes[m.nodeI];
            const FrameNode& j = frame_.nodes[m.nodeJ];
            const double x0 = X(i.x) - left_, y0 = Y(i.y) - top_;
            const double x1 = X(j.x) - left_, y1 = Y(j.y) - top_;
            const int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / kStep));
            for (int k = 0; k < steps; ++k) {
                const double xa = x0 + (x1 - x0) * k / steps, ya = y0 + (y1 - y0) * k / steps;
                const double xb = x0 + (x1 - x0) * (k + 1) / steps;
                const double yb = y0 + (y1 - y0) * (k + 1) / steps;
                labels_.Take({std::min(xa, xb) - kHalf, std::min(ya, yb) - kHalf,
                              std::max(xa, xb) + kHalf, std::max(ya, yb) + kHalf});
            }
        }
    }

    double X(double x) const { return left_ + kMargin + (x - xMin_) * scale_; }
    double Y(double y) const { return top_ + titleBand_ + kMargin + (yMax_ - y) * scale_; }

    // `command` (M, L) and "x,y" in pixels, gathered in the path's text.
    void Point(model::RowBuffer& path, char command, double x, double y) {
        static_assert(2 * kFixed1Room + 2 <= model::RowBuffer::kRoom);
        char* at = path.Room(2 * kFixed1Room + 2);
        *at++ = command;
        at = PutPixels(at, X(x), recentX_);
        *at++ = ',';
        path.Advance(PutPixels(at, Y(y), recentY_));
    }

    // A label (a value, a number) at the point (x, y) of the model, beside it where it covers no
    // earlier label nor the title, or left out and counted for the panel's note. `textOf` gives
    // its text, which is not worked out where no label fits.
    template <typename TextOf> void Label(double x, double y, TextOf textOf, const char* colour) {
        if (!labelsFit_) {
            return;
        }
        const std::string text = textOf();
        const double width = TextWidth(text, kLabelSize);
        const double px = X(x) - left_, py = Y(y) - top_;
        const double step = kLabelSize + 1.0;
        for (double shift : {0.0, -1.0, 1.0, -2.0, 2.0}) {
            const double baseline = py - 3.0 + shift * step; // clear of a line through the point
            for (double left : {px + 3.0, px - 3.0 - width}) {
                left = std::max(2.0, std::min(left, this->width() - 2.0 - width));
                const Box box{left, baseline - 0.8 * kLabelSize, left + width,
                              baseline + 0.2 * kLabelSize};
                if (labels_.Free(box)) {
                    labels_.Take(box);
                    out_ << "<text x=\"" << Px(left_ + left) << "\" y=\"" << Px(top_ + baseline)
                         << "\" fill=\"" << colour << "\" font-size=\"" << Px(kLabelSize) << "\">"
                         << MarkupText(text) << "</text>\n";
                    out_.Done();
                    return;
                }
            }
        }
        ++hiddenLabels_;
    }

    // The undeformed frame as one path.
    void Members(const char* colour, double width) {
        out_ << "<path fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"" << Px(width)
             << "\" d=\"";
        model::RowBuffer path(out_);
        MemberLines(path, [this](std::size_t n) {
            return std::pair{frame_.nodes[n].x, frame_.nodes[n].y};
        });
        path.Append("\"/>\n");
        path.End();
    }

    // Each member straight from its node i to its node j, the nodes where `pointOf(n)` puts
    // them (model coordinates). A node's "x,y" is formatted once, not again for each of its
    // members.
    template <typename PointOf> void MemberLines(model::RowBuffer& path, PointOf pointOf) {
        nodePoints_.clear();
        nodePointEnds_.clear();
        for (std::size_t n = 0; n < frame_.nodes.size(); ++n) {
            const auto [x, y] = pointOf(n);
            char text[2 * kFixed1Room + 1];
            char* const comma = PutFixed1(text, X(x));
            *comma = ',';
            nodePoints_.append(text, PutFixed1(comma + 1, Y(y)));
            nodePointEnds_.push_back(nodePoints_.size());
        }
        auto put = [&](char command, std::size_t n) {
            const std::size_t start = n == 0 ? 0 : nodePointEnds_[n - 1];
            const std::size_t size = nodePointEnds_[n] - start;
            char* const at = path.Room(size + 1);
            *at = command;
            std::memcpy(at + 1, nodePoints_.data() + start, size);
            path.Advance(at + 1 + size);
        };
        for (const FrameMember& m : frame_.members) {
            put('M', m.nodeI);
            put('L', m.nodeJ);
        }
    }

    model::BlockWriter& out() { return out_; }
    // Pixels per unit of the model.
    double scale() const { return scale_; }

  private:
    // The pixels' text, copied where it is a recent one: points of one storey share their y, of
    // one column line their x.
    static char* PutPixels(char* at, double pixels, RecentNumbers<kNumberRoom>& recent) {
        char* end = recent.Put(at, pixels);
        if (end == nullptr) {
            end = PutFixed1(at, pixels);
            recent.Keep(pixels, at, end);
        }
        return end;
    }

    const Frame& frame_;
    model::BlockWriter& out_;
    double xMin_, yMax_, scale_, frameHeight_;
    double titleBand_ = kFirstBaseline + 16.0;
    double left_ = 0.0;
    double top_ = 0.0;
    LabelSpace labels_{0.0, 0.0};
    std::size_t hiddenLabels_ = 0;
    bool labelsFit_ = true;
    // MemberLines' "x,y" of every node, one after another, and where each ends.
    std::string nodePoints_;
    std::vector<std::size_t> nodePointEnds_;
    RecentNumbers<kNumberRoom> recentX_, recentY_;
};

void DrawSupports(Canvas& canvas, const Frame& frame) {
    model::BlockWriter& out = canvas.out();
    for (const FrameNode& n : frame.nodes) {
        const double x = canvas.X(n.x), y = canvas.Y(n.y);
        if (n.restrained[kUx] && n.restrained[kUy] && n.restrained[kRz]) {
            out << "<rect x=\"" << Px(x - 8) << "\" y=\"" << Px(y - 8)
                << "\" width=\"16\" height=\"16\" fill=\"#555\" fill-opacity=\"0.6\"/>\n";
        } else if (n.restrained[kUx] || n.restrained[kUy]) {
            out << "<path fill=\"#555\" fill-opacity=\"0.6\" d=\"M" << Px(x) << "," << Px(y) << "L"
                << Px(x - 9) << "," << Px(y + 14) << "L" << Px(x + 9) << "," << Px(y + 14)
                << "Z\"/>\n";
            if (!(n.restrained[kUx] && n.restrained[kUy])) {
                out << "<line x1=\"" << Px(x - 11) << "\" y1=\"" << Px(y + 18) << "\" x2=\""
                    << Px(x + 11) << "\" y2=\"" << Px(y + 18) << "\" stroke=\"#555\"/>\n";
            }
        } else if (n.restrained[kRz]) {
            out << "<rect x=\"" << Px(x - 5) << "\" y=\"" << Px(y - 5)
                << "\" width=\"10\" height=\"10\" fill=\"none\" stroke=\"#555\"/>\n";
        }
        if (n.spring[kUx] != 0.0 || n.spring[kUy] != 0.0 || n.spring[kRz] != 0.0) {
            out << "<circle cx=\"" << Px(x) << "\" cy=\"" << Px(y)
                << "\" r=\"10\" fill=\"none\" stroke=\"#2a2\" stroke-dasharray=\"3,2\"/>\n";
        }
        out.Done();
    }
}

// A hinged member end: the small open circle of engineering drawings, on the member just off
// its node.
void DrawHinges(Canvas& canvas, const Frame& frame) {
    constexpr double kOffset = 7.0, kRadius = 3.5;
    model::BlockWriter& out = canvas.out();
    for (const FrameMember& m : frame.members) {
        const double pixels = m.properties.length * canvas.scale();
        if (pixels < 4 * kOffset) {
            continue;
        }
        for (const bool atI : {true, false}) {
            if (!(atI ? m.properties.hingeI : m.properties.hingeJ)) {
                continue;
            }
            const FrameNode& n = frame.nodes[atI ? m.nodeI : m.nodeJ];
            const double toward = atI ? 1.0 : -1.0;
            out << "<circle class=\"cerniera\" cx=\"" << Px(canvas.X(n.x) + toward * kOffset * m.c)
                << "\" cy=\"" << Px(canvas.Y(n.y) - toward * kOffset * m.s) << "\" r=\""
                << Px(kRadius) << "\" fill=\"white\" stroke=\"#000\" stroke-width=\"1.2\"/>\n";
        }
    }
}

void DrawStructure(Canvas& canvas, const Frame& frame, bool detail) {
    canvas.Members("#000", 2.0);
    DrawSupports(canvas, frame);
    DrawHinges(canvas, frame);
    if (!detail) {
        return;
    }
    for (const FrameNode& n : frame.nodes) {
        canvas.out() << "<circle cx=\"" << Px(canvas.X(n.x)) << "\" cy=\"" << Px(canvas.Y(n.y))
                     << "\" r=\"3\"/>\n";
    }
    // Node numbers first: where numbers crowd, members are found between their nodes.
    for (const FrameNode& n : frame.nodes) {
        canvas.Label(
            n.x, n.y, [&] { return Numbered("", n.id, ""); }, "#0044cc");
    }
    for (const FrameMember& m : frame.members) {
        const FrameNode& i = frame.nodes[m.nodeI];
        const FrameNode& j = frame.nodes[m.nodeJ];
        canvas.Label((i.x + j.x) / 2, (i.y + j.y) / 2, [&] { return Numbered("[", m.id, "]"); },
                     "#aa0000");
    }
}

// Distances along a member where a curve is sampled: even steps, the load breaks (both sides
// matter to the diagrams), and the extremes.
std::vector<double> Stations(const MemberDiagram& d, const MemberRow& row, double length) {
    std::vector<double> x;
    for (int k = 0; k <= kSamples; ++k) {
        x.push_back(length * k / kSamples);
    }
    for (double b : d.breaks()) {
        x.push_back(b);
    }
    for (const ActionRange& r : row.ranges) {
        x.push_back(r.max.x);
        x.push_back(r.min.x);
    }
    std::sort(x.begin(), x.end());
    x.erase(std::unique(x.begin(), x.end()), x.end());
    return x;
}

// A point of a member's axis at distance x, and its displacement in global axes.
struct DeformedPoint {
    double x, y, dx, dy;
};

// Calls `visit` for each sampled point of each member's deformed axis in turn, `first` true at a
// member's first point.
template <typename Visit>
void ForEachDeformedPoint(const Analysis& a, const StateTable& t, Visit visit) {
    const Frame& f = a.frame;
    const LoadState& s = a.states[t.state];
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        const FrameMember& member = f.members[m];
        const FrameNode& i = f.nodes[member.nodeI];
        const SpanLoad load = a.LoadOn(t.state, m);
        const MemberDiagram diagram(member.properties, load, s.endForces[m]);
        const Vector6 ends =
            member.Element().MemberEndDisplacements(a.LocalDisplacements(t.state, m), load);
        bool first = true;
        for (double x : Stations(diagram, t.members[m], member.properties.length)) {
            const SectionDisplacement d = diagram.DisplacementAt(x, ends);
            visit(DeformedPoint{i.x + member.c * x, i.y + member.s * x,
                                member.c * d.u - member.s * d.v, member.s * d.u + member.c * d.v},
                  first);
            first = false;
        }
    }
}

// The largest displacement of the deformed axis: at a node, or inside a span where the members
// bend between nodes that barely move (a beam on two supports). Without detail the axis is
// straight between the members' nodes, each of them taken once.
double LargestDeformation(const Analysis& a, const StateTable& t, bool detail) {
    double largest = t.largestDisplacement;
    if (detail) {
        ForEachDeformedPoint(a, t, [&largest](const DeformedPoint& p, bool) {
            largest = std::max(largest, std::hypot(p.dx, p.dy));
        });
        return largest;
    }
    const Frame& f = a.frame;
    const LoadState& s = a.states[t.state];
    std::vector<bool> atMemberEnd(f.nodes.size());
    for (const FrameMember& m : f.members) {
        atMemberEnd[m.nodeI] = true;
        atMemberEnd[m.nodeJ] = true;
    }
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        if (atMemberEnd[n]) {
            largest =
                std::max(largest, std::hypot(s.displacements[n][kUx], s.displacements[n][kUy]));
        }
    }
    return largest;
}

void DrawDeformed(Canvas& canvas, const Analysis& a, const StateTable& t, bool detail,
                  double amplification) {
    canvas.Members("#bbbbbb", 1.0);
    model::BlockWriter& out = canvas.out();
    out << "<path fill=\"none\" stroke=\"#0055dd\" stroke-width=\"1.5\" d=\"";
    model::RowBuffer path(out);
    if (detail) {
        ForEachDeformedPoint(a, t, [&](const DeformedPoint& p, bool first) {
            canvas.Point(path, first ? 'M' : 'L', p.x + amplification * p.dx,
                         p.y + amplification * p.dy);
        });
    } else {
        // Straight members between the displaced nodes.
        const Frame& f = a.frame;
        const LoadState& s = a.states[t.state];
        canvas.MemberLines(path, [&](std::size_t n) {
            const FrameNode& node = f.nodes[n];
            const auto& u = s.displacements[n];
            return std::pair{node.x + amplification * u[kUx], node.y + amplification * u[kUy]};
        });
    }
    path.Append("\"/>\n");
    path.End();
}

const char* const kDiagramTitles[3] = {"Sforzo normale N", "Taglio T", "Momento flettente M"};
// Where the diagrams stand and what their signs are.
constexpr const char* kDiagramSides =
    "Diagrammi: N e T positivi dal lato delle y locali positive (a sinistra percorrendo l'asta "
    "da i a j), N > 0 di trazione, T > 0 se fa ruotare il concio in senso orario; M dal lato "
    "delle fibre tese. Su ogni asta i valori ai due estremi e, dove c'e', l'estremo in campata. "
    "Cerniere: cerchietti vuoti all'estremo dell'asta.";
// Width over height of an A4 page in landscape.
constexpr double kLandscape = 1.4142;
const char* const kDiagramColours[3] = {"#cc3333", "#33aa33", "#3333cc"};

double ValueOf(const Actions& a, int kind) {
    return kind == kAxial ? a.N : kind == kShear ? a.T : a.M;
}

double LargestOf(const StateTable& t, int kind);

void DrawDiagram(Canvas& canvas, const Analysis& a, const StateTable& t, int kind,
                 double valueScale) {
    const Frame& f = a.frame;
    const LoadState& s = a.states[t.state];
    canvas.Members("#000000", 1.0);
    model::BlockWriter& out = canvas.out();
    // M is drawn on the side of the fibres it stretches, N and T on the side of positive y.
    const double side = kind == kBending ? -1.0 : 1.0;
    struct Peak {
        double x, y, value;
    };
    std::vector<Peak> peaks;
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        const FrameMember& member = f.members[m];
        const FrameNode& i = f.nodes[member.nodeI];
        const MemberDiagram diagram(member.properties, a.LoadOn(t.state, m), s.endForces[m]);
        const MemberRow& row = t.members[m];
        out << "<path fill=\"" << kDiagramColours[kind] << "\" fill-opacity=\"0.3\" stroke=\""
            << kDiagramColours[kind] << "\" stroke-width=\"0.8\" d=\"";
        model::RowBuffer path(out);
        auto at = [&](char command, double x, double value) {
            const double offset = side * valueScale * value;
            canvas.Point(path, command, i.x + member.c * x - member.s * offset,
                         i.y + member.s * x + member.c * offset);
        };
        at('M', 0.0, 0.0);
        const double length = member.properties.length;
        for (double x : Stations(diagram, row, length)) {
            const double before = x == 0.0      ? ValueOf(row.atI, kind)
                                  : x == length ? ValueOf(row.atJ, kind)
                                                : ValueOf(diagram.At(x, false), kind);
            const double after = x == 0.0      ? ValueOf(row.atI, kind)
                                 : x == length ? ValueOf(row.atJ, kind)
                                               : ValueOf(diagram.At(x, true), kind);
            at('L', x, before);
            if (after != before) {
                at('L', x, after);
            }
        }
        at('L', length, 0.0);
        path.Append("Z\"/>\n");
        path.End();
        const NoiseFloor& floor = kind == kBending ? t.moment : t.force;
        const double valueI = ValueOf(row.atI, kind), valueJ = ValueOf(row.atJ, kind);
        auto label = [&](double value, double where) {
            if (floor.Clean(value) != 0.0) {
                const double offset = side * valueScale * value;
                peaks.push_back({i.x + member.c * where - member.s * offset,
                                 i.y + member.s * where + member.c * offset, value});
            }
        };
        // The end values a little inside the member, where members meeting at a joint part.
        label(valueI, kEndLabelAt * length);
        label(valueJ, (1.0 - kEndLabelAt) * length);
        // The extremes inside the span, where they differ from both ends.
        const ActionRange& r = row.ranges[kind];
        for (const Extreme* e : {&r.max, &r.min}) {
            const bool inside = e->x > kInsideSpan * length && e->x < (1.0 - kInsideSpan) * length;
            if (inside && floor.Clean(e->value - valueI) != 0.0 &&
                floor.Clean(e->value - valueJ) != 0.0) {
                label(e->value, e->x);
            }
        }
    }
    // Where labels meet, at joints above all, the larger values keep their place.
    std::stable_sort(peaks.begin(), peaks.end(), [](const Peak& left, const Peak& right) {
        return std::abs(left.value) > std::abs(right.value);
    });
    const FixedFormat format(LargestOf(t, kind), kLabelDigits);
    for (const Peak& peak : peaks) {
        canvas.Label(
            peak.x, peak.y, [&] { return format.Text(peak.value); }, kDiagramColours[kind]);
    }
}

double LargestOf(const StateTable& t, int kind) {
    double largest = 0.0;
    for (const MemberRow& row : t.members) {
        largest = std::max(largest, std::max(std::abs(row.ranges[kind].max.value),
                                             std::abs(row.ranges[kind].min.value)));
    }
    return largest;
}

// The cases whose loads a state carries, with their coefficients: a case alone, or the terms of
// a combination (a P-Delta state carries those of its own).
std::vector<std::pair<std::string, double>> LoadTerms(const Analysis& a, std::size_t state) {
    const Frame& f = a.frame;
    state = a.LoadsOf(state);
    if (state < f.cases.size()) {
        return {{f.cases[state].name, 1.0}};
    }
    std::vector<std::pair<std::string, double>> terms;
    for (const CombinationTerm& t : f.combinations[state - f.cases.size()].terms) {
        terms.emplace_back(f.cases[t.loadCase].name, t.coefficient);
    }
    return terms;
}

// What the structure panel's drawing of the loads does not show.
std::string LoadFigures(const ReportContext& context, const Analysis& a, std::size_t state) {
    std::string figures;
    for (const auto& [name, coefficient] : LoadTerms(a, state)) {
        for (const model::SelfWeight& w : context.model.selfWeights) {
            if (w.loadCase == name) {
                figures += (figures.empty() ? "" : "; ") + std::string("peso proprio delle aste") +
                           " x " + Plain(w.factor * coefficient) + " (non disegnato)";
            }
        }
        for (const model::Settlement& c : context.model.settlements) {
            if (c.loadCase == name) {
                figures += (figures.empty() ? "" : "; ") +
                           Numbered("cedimento al nodo ", c.node, " (in risultati.txt)");
            }
        }
        for (const model::ThermalLoad& t : context.model.thermalLoads) {
            if (t.loadCase == name) {
                figures += (figures.empty() ? "" : "; ") +
                           Numbered("temperatura dell'asta [", t.member, "]: dT=") +
                           Plain(t.dTu * coefficient) + ", dT_facce=" + Plain(t.dTm * coefficient);
            }
        }
    }
    if (state >= a.frame.cases.size()) {
        figures = "carichi dei casi per i coefficienti della combinazione" +
                  (figures.empty() ? "" : "; " + figures);
    }
    return figures;
}

constexpr const char* kLoadColour = "#b05a00";
// The openings of the paths of a force's arrow and of a distributed load's outline, written for
// every load: made once.
const std::string kArrowOpening = std::string("<path class=\"carico\" fill=\"") + kLoadColour +
                                  "\" stroke=\"" + kLoadColour + "\" stroke-width=\"1.5\" d=\"M";
const std::string kOutlineOpening = std::string("<path class=\"carico\" fill=\"") + kLoadColour +
                                    "\" fill-opacity=\"0.18\" stroke=\"" + kLoadColour +
                                    "\" stroke-width=\"1\" d=\"";
constexpr double kArrow = 34.0;      // length of a force's arrow, pixels
constexpr double kLoadHeight = 26.0; // height of the largest distributed load, pixels

// An arrow whose tip is at (tipX, tipY) pixels, pointing along (dx, dy), a unit vector in pixels.
void Arrow(model::BlockWriter& writer, double tipX, double tipY, double dx, double dy,
           double length) {
    const double tailX = tipX - dx * length, tailY = tipY - dy * length;
    constexpr double kHead = 7.0, kSpread = 3.5;
    // The tip's "x,y", written twice, formatted once.
    char tip[2 * kFixed1Room + 1];
    char* const comma = PutFixed1(tip, tipX);
    *comma = ',';
    const std::string_view tipText(tip, static_cast<std::size_t>(PutFixed1(comma + 1, tipY) - tip));
    model::RowBuffer out(writer);
    out << kArrowOpening << Px(tailX) << "," << Px(tailY) << "L" << tipText << "M" << tipText << "L"
        << Px(tipX - dx * kHead - dy * kSpread) << "," << Px(tipY - dy * kHead + dx * kSpread)
        << "L" << Px(tipX - dx * kHead + dy * kSpread) << ","
        << Px(tipY - dy * kHead - dx * kSpread) << "Z\"/>\n";
    out.End();
}

// The direction of a member load in the model's axes.
std::array<double, 2> LoadDirectionOf(const FrameMember& m, model::LoadDirection direction) {
    switch (direction) {
    case model::LoadDirection::kLocalX:
        return {m.c, m.s};
    case model::LoadDirection::kGlobalX:
        return {1.0, 0.0};
    case model::LoadDirection::kGlobalY:
        return {0.0, 1.0};
    case model::LoadDirection::kLocalY:
        break;
    }
    return {-m.s, m.c};
}

// A three-quarter circle round the point (model coordinates), its head showing the sense of the
// couple, and its value.
void CoupleArrow(Canvas& canvas, double x, double y, double couple) {
    model::BlockWriter& out = canvas.out();
    constexpr double kRadius = 13.0;
    const double px = canvas.X(x), py = canvas.Y(y);
    const double sense = couple > 0.0 ? 1.0 : -1.0;
    out << "<path class=\"carico\" fill=\"none\" stroke=\"" << kLoadColour
        << "\" stroke-width=\"1.5\" d=\"M" << Px(px + kRadius) << "," << Px(py) << "A"
        << Px(kRadius) << "," << Px(kRadius) << " 0 1 " << (sense > 0 ? "0 " : "1 ") << Px(px)
        << "," << Px(py + sense * kRadius) << "\"/>\n";
    // Round the point either way, the arc ends moving to the right.
    Arrow(out, px, py + sense * kRadius, 1.0, 0.0, 6.0);
    canvas.Label(
        x + kRadius / canvas.scale(), y + kRadius / canvas.scale(),
        [&] { return "M " + Plain(std::abs(couple)); }, kLoadColour);
}

// The loads of the state's cases: arrows for forces on nodes and point loads, a filled outline
// standing on the member for distributed loads, a curved arrow for couples, with their values.
void DrawLoads(Canvas& canvas, const ReportContext& context, const Analysis& a, std::size_t state) {
    const Frame& f = a.frame;
    const model::Model& m = context.model;
    model::BlockWriter& out = canvas.out();
    const model::IdIndex nodeAt =
        model::IndexItems(f.nodes, [](const FrameNode& node) { return node.id; });
    const model::IdIndex memberAt =
        model::IndexItems(f.members, [](const FrameMember& member) { return member.id; });
    const auto terms = LoadTerms(a, state);
    double largestSpread = 0.0;
    for (const auto& [name, coefficient] : terms) {
        for (const model::MemberLoad& l : m.memberLoads) {
            if (l.loadCase == name && l.kind == model::MemberLoadKind::kDistributed) {
                largestSpread =
                    std::max(largestSpread,
                             std::abs(coefficient) * std::max(std::abs(l.qi), std::abs(l.qj)));
            }
        }
    }
    auto value = [](double v) { return Plain(std::abs(v)); };
    for (const auto& [name, coefficient] : terms) {
        for (const model::MemberLoad& l : m.memberLoads) {
            if (l.loadCase != name) {
                continue;
            }
            const FrameMember& member = f.members[memberAt.Find(l.member)];
            const FrameNode& i = f.nodes[member.nodeI];
            const auto [ux, uy] = LoadDirectionOf(member, l.direction);
            const double length = member.properties.length;
            if (l.kind == model::MemberLoadKind::kCouple) {
                CoupleArrow(canvas, i.x + member.c * l.a, i.y + member.s * l.a, coefficient * l.qi);
                continue;
            }
            if (l.kind == model::MemberLoadKind::kPoint) {
                const double q = coefficient * l.qi;
                const double sign = q < 0.0 ? -1.0 : 1.0;
                const double x = i.x + member.c * l.a, y = i.y + member.s * l.a;
                Arrow(out, canvas.X(x), canvas.Y(y), sign * ux, -sign * uy, kArrow);
                canvas.Label(
                    x - sign * ux * kArrow / canvas.scale(),
                    y - sign * uy * kArrow / canvas.scale(), [&] { return value(q); }, kLoadColour);
                continue;
            }
            const double qi = coefficient * l.qi, qj = coefficient * l.qj;
            const double perUnit = largestSpread > 0.0 ? kLoadHeight / largestSpread : 0.0;
            // The outline stands on the side the load comes from.
            const double hi = -qi * perUnit / canvas.scale(), hj = -qj * perUnit / canvas.scale();
            const double xj = i.x + member.c * length, yj = i.y + member.s * length;
            out << kOutlineOpening;
            model::RowBuffer path(out);
            canvas.Point(path, 'M', i.x, i.y);
            canvas.Point(path, 'L', xj, yj);
            canvas.Point(path, 'L', xj + hj * ux, yj + hj * uy);
            canvas.Point(path, 'L', i.x + hi * ux, i.y + hi * uy);
            path.Append("Z\"/>\n");
            path.End();
            canvas.Label(
                i.x + hi * ux + 0.15 * length * member.c, i.y + hi * uy + 0.15 * length * member.s,
                [&] { return qi == qj ? value(qi) : value(qi) + " - " + value(qj); }, kLoadColour);
        }
        for (const model::NodalLoad& l : m.nodalLoads) {
            if (l.loadCase != name) {
                continue;
            }
            const FrameNode& n = f.nodes[nodeAt.Find(l.node)];
            const double px = canvas.X(n.x), py = canvas.Y(n.y);
            for (const auto& [force, dx, dy] : {std::tuple{coefficient * l.Fx, 1.0, 0.0},
                                                std::tuple{coefficient * l.Fy, 0.0, 1.0}}) {
                if (force == 0.0) {
                    continue;
                }
                const double sign = force < 0.0 ? -1.0 : 1.0;
                Arrow(out, px, py, sign * dx, -sign * dy, kArrow);
                canvas.Label(
                    n.x - sign * dx * kArrow / canvas.scale(),
                    n.y - sign * dy * kArrow / canvas.scale(), [&] { return value(force); },
                    kLoadColour);
            }
            if (const double couple = coefficient * l.Mz; couple != 0.0) {
                CoupleArrow(canvas, n.x, n.y, couple);
            }
        }
    }
}

// The panels of one state's drawing with their titles and scales, worked out before anything
// is drawn: the tallest title sets the title band of all panels.
struct DrawingPlan {
    std::vector<PanelTitle> titles;
    double amplification = 1.0;
    std::array<double, 3> valueScales{}; // N, T, M, with the diagrams only
};

DrawingPlan PlanPanels(const ReportContext& context, const Analysis& a, const StateTable& t,
                       bool detail) {
    const Frame& f = a.frame;
    const double size = f.Size() > 0.0 ? f.Size() : 1.0;
    DrawingPlan plan;
    plan.titles.push_back(
        {"Struttura: nodi, [aste], vincoli, cerniere e carichi", LoadFigures(context, a, t.state)});
    const double deformation = LargestDeformation(a, t, detail);
    plan.amplification = deformation > 0.0 ? RoundDown(0.08 * size / deformation) : 1.0;
    std::string figures = "spostamenti amplificati x " + Plain(plan.amplification);
    if (t.largestDisplacement > 0.0) {
        figures += "; massimo " +
                   FixedFormat(t.largestDisplacement, kLabelDigits).Text(t.largestDisplacement) +
                   " al nodo " + std::to_string(f.nodes[t.largestNode].id);
    }
    plan.titles.push_back({"Deformata", figures});
    if (detail) {
        for (int kind = 0; kind < 3; ++kind) {
            const double largest = LargestOf(t, kind);
            plan.valueScales[static_cast<std::size_t>(kind)] =
                largest > 0.0 ? 0.08 * size / largest : 0.0;
            plan.titles.push_back(
                {kDiagramTitles[kind],
                 "massimo in valore assoluto " + FixedFormat(largest, kLabelDigits).Text(largest)});
        }
    }
    return plan;
}

// The lines above the panels: what the drawing shows, and for a model without details what it
// leaves out.
std::vector<TextLine> DrawingHeading(const ReportContext& context, const Analysis& a,
                                     const StateTable& t, double width, bool detail) {
    const LoadState& s = a.states[t.state];
    std::vector<TextLine> lines;
    AppendLines(lines,
                std::string(ProgramName()) + " - " + context.model.sourceFile + " - " +
                    (s.combination ? "combinazione \"" : "caso di carico \"") + s.name + "\"",
                width, kHeadingSize, true);
    AppendLines(lines, kDiagramSides, width, kFiguresSize, false);
    if (!detail) {
        AppendLines(lines,
                    "Modello grande (" + std::to_string(a.frame.members.size()) +
                        " aste): disegno semplificato, senza numeri, etichette e diagrammi N, T, "
                        "M; i valori sono in risultati.txt e risultati.csv.",
                    width, kNoteSize, false);
    }
    return lines;
}

// Columns of panels for a page in landscape: the count whose page is nearest to the
// proportions of A4 across.
int Columns(std::size_t panels, double panelWidth, double panelHeight, double heading) {
    int best = 1;
    double bestMiss = 1e300;
    for (int columns = 1; columns <= static_cast<int>(panels); ++columns) {
        const auto rows = static_cast<double>((panels + static_cast<std::size_t>(columns) - 1) /
                                              static_cast<std::size_t>(columns));
        const double ratio = columns * panelWidth / (heading + rows * panelHeight);
        const double miss = std::abs(std::log(ratio / kLandscape));
        if (miss < bestMiss - 1e-12) {
            best = columns;
            bestMiss = miss;
        }
    }
    return best;
}

} // namespace

void WriteDrawing(const ReportContext& context, const Analysis& a,
                  const std::vector<StateTable>& tables, std::size_t table, std::ostream& stream) {
    const Frame& f = a.frame;
    const StateTable& t = tables[table];
    model::BlockWriter out(stream);
    Canvas canvas(f, out);
    const bool detail = f.members.size() <= kDrawingDetailLimit;
    canvas.JudgeDensity(f.nodes.empty() ? 0.0 : kWidth);
    const DrawingPlan plan = PlanPanels(context, a, t, detail);
    canvas.FitTitles(plan.titles);

    const std::size_t panels = plan.titles.size();
    // The heading is set across two panels at least; the page is as wide as its columns.
    const std::vector<TextLine> probe =
        DrawingHeading(context, a, t, 2 * canvas.width() - kMargin, detail);
    const double headingHeight =
        kFirstBaseline + (kNoteSize + kLeading) * static_cast<double>(probe.size() - 1) + 16.0;
    const int columns = Columns(panels, canvas.width(), canvas.panelHeight(), headingHeight);
    const double width = columns * canvas.width();
    const std::vector<TextLine> heading = DrawingHeading(context, a, t, width - kMargin, detail);
    const double headingBand =
        kFirstBaseline + (kNoteSize + kLeading) * static_cast<double>(heading.size() - 1) + 16.0;
    const auto rows = static_cast<double>((panels + static_cast<std::size_t>(columns) - 1) /
                                          static_cast<std::size_t>(columns));
    const double height = headingBand + rows * canvas.panelHeight();
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Px(width) << "\" height=\""
        << Px(height) << "\" viewBox=\"0 0 " << Px(width) << " " << Px(height)
        << "\" font-family=\"sans-serif\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    WriteLines(out, heading, kMargin / 2, kFirstBaseline, nullptr);

    std::size_t panel = 0;
    auto start = [&] {
        const auto column = static_cast<double>(panel % static_cast<std::size_t>(columns));
        const auto row = static_cast<double>(panel / static_cast<std::size_t>(columns));
        canvas.StartPanel(column * canvas.width(), headingBand + row * canvas.panelHeight(),
                          plan.titles[panel]);
        ++panel;
        if (detail) {
            canvas.KeepLabelsOffMembers();
        }
    };
    start();
    DrawStructure(canvas, f, detail);
    DrawLoads(canvas, context, a, t.state);
    canvas.EndPanel("Numeri di nodi e aste e valori dei carichi");
    start();
    DrawDeformed(canvas, a, t, detail, plan.amplification);
    canvas.EndPanel();
    if (detail) {
        for (int kind = 0; kind < 3; ++kind) {
            start();
            DrawDiagram(canvas, a, t, kind, plan.valueScales[static_cast<std::size_t>(kind)]);
            canvas.EndPanel();
        }
    }
    out << "</svg>\n";
}

} // namespace orv::solver
