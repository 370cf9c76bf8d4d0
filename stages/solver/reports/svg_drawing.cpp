#include <algorithm>
#include <cmath>
#include <string>

#include "model/block_writer.h"
#include "solver/reports/svg_drawing.h"
#include "solver/reports/svg_layout.h"

namespace orv::solver {

namespace {

constexpr double kWidth = 640.0; // drawing area, pixels
constexpr double kMargin = 70.0; // around it, for supports, diagrams and labels
constexpr int kSamples = 12;     // stretches per member along a diagram or deformed shape

// Text sizes, pixels; lines of text are this much farther apart.
constexpr double kHeadingSize = 16.0;
constexpr double kFiguresSize = 13.0;
constexpr double kNoteSize = 14.0;
constexpr double kLabelSize = 10.0;
constexpr double kLeading = 4.0;
// The first line of a panel's title stands this far below the panel's top.
constexpr double kFirstBaseline = 24.0;

std::string Px(double value) {
    return Fixed1(value);
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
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
        out << ">" << Escaped(line.text) << "</text>\n";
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
        xMin_ = yMin_ = 0.0;
        double xMax = 0.0, yMax = 0.0;
        if (!frame.nodes.empty()) {
            xMin_ = xMax = frame.nodes[0].x;
            yMin_ = yMax = frame.nodes[0].y;
        }
        for (const FrameNode& n : frame.nodes) {
            xMin_ = std::min(xMin_, n.x);
            xMax = std::max(xMax, n.x);
            yMin_ = std::min(yMin_, n.y);
            yMax = std::max(yMax, n.y);
        }
        const double extent = std::max(xMax - xMin_, yMax - yMin_);
        scale_ = extent > 0.0 ? kWidth / extent : 1.0;
        yMax_ = yMax;
        frameHeight_ = (yMax - yMin_) * scale_;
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

    void StartPanel(double top, const PanelTitle& title) {
        top_ = top;
        labels_ = LabelSpace(width(), panelHeight());
        hiddenLabels_ = 0;
        out_ << "<g>\n";
        const std::vector<TextLine> lines = TitleLines(title);
        const double last = WriteLines(out_, lines, kMargin / 2, top + kFirstBaseline, nullptr);
        labels_.Take({0.0, 0.0, width(), last - top + 6.0});
        // The note on labels left out, at the foot of the panel.
        labels_.Take({0.0, panelHeight() - 24.0, width(), panelHeight()});
    }
    // `leftOut`: what the labels left out are, for the note that counts them.
    void EndPanel(const char* leftOut = "Valori di picco") {
        if (hiddenLabels_ > 0) {
            const std::vector<TextLine> note = {
                {std::string(leftOut) + " non indicati per mancanza di spazio: " +
                     std::to_string(hiddenLabels_) + " (sono in risultati.txt).",
                 kFiguresSize, false}};
            WriteLines(out_, note, kMargin / 2, top_ + panelHeight() - 8.0, "#666666");
        }
        out_ << "</g>\n";
    }

    double X(double x) const { return kMargin + (x - xMin_) * scale_; }
    double Y(double y) const { return top_ + titleBand_ + kMargin + (yMax_ - y) * scale_; }

    // "x,y" in pixels, appended to the drawing.
    void Point(double x, double y) {
        char text[2 * kFixed1Room + 1];
        char* at = PutFixed1(text, X(x));
        *at++ = ',';
        at = PutFixed1(at, Y(y));
        out_.text().append(text, static_cast<std::size_t>(at - text));
    }

    // A label (a value, a number) at the point (x, y) of the model, beside it where it covers no
    // earlier label nor the title, or left out and counted for the panel's note.
    void Label(double x, double y, const std::string& text, const char* colour) {
        const double width = TextWidth(text, kLabelSize);
        const double px = X(x), py = Y(y) - top_;
        const double step = kLabelSize + 1.0;
        for (double shift : {0.0, -1.0, 1.0, -2.0, 2.0}) {
            const double baseline = py - 3.0 + shift * step; // clear of a line through the point
            for (double left : {px + 3.0, px - 3.0 - width}) {
                left = std::max(2.0, std::min(left, this->width() - 2.0 - width));
                const Box box{left, baseline - 0.8 * kLabelSize, left + width,
                              baseline + 0.2 * kLabelSize};
                if (labels_.Free(box)) {
                    labels_.Take(box);
                    out_ << "<text x=\"" << Px(left) << "\" y=\"" << Px(top_ + baseline)
                         << "\" fill=\"" << colour << "\" font-size=\"" << Px(kLabelSize) << "\">"
                         << Escaped(text) << "</text>\n";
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
        for (const FrameMember& m : frame_.members) {
            const FrameNode& i = frame_.nodes[m.nodeI];
            const FrameNode& j = frame_.nodes[m.nodeJ];
            out_ << 'M';
            Point(i.x, i.y);
            out_ << 'L';
            Point(j.x, j.y);
            out_.Done();
        }
        out_ << "\"/>\n";
    }

    model::BlockWriter& out() { return out_; }

  private:
    const Frame& frame_;
    model::BlockWriter& out_;
    double xMin_, yMin_, yMax_, scale_, frameHeight_;
    double titleBand_ = kFirstBaseline + 16.0;
    double top_ = 0.0;
    LabelSpace labels_{0.0, 0.0};
    std::size_t hiddenLabels_ = 0;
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

void DrawStructure(Canvas& canvas, const Frame& frame, bool detail) {
    canvas.Members("#000", 2.0);
    DrawSupports(canvas, frame);
    if (!detail) {
        return;
    }
    for (const FrameNode& n : frame.nodes) {
        canvas.out() << "<circle cx=\"" << Px(canvas.X(n.x)) << "\" cy=\"" << Px(canvas.Y(n.y))
                     << "\" r=\"3\"/>\n";
    }
    // Node numbers first: where numbers crowd, members are found between their nodes.
    for (const FrameNode& n : frame.nodes) {
        canvas.Label(n.x, n.y, Numbered("", n.id, ""), "#0044cc");
    }
    for (const FrameMember& m : frame.members) {
        const FrameNode& i = frame.nodes[m.nodeI];
        const FrameNode& j = frame.nodes[m.nodeJ];
        canvas.Label((i.x + j.x) / 2, (i.y + j.y) / 2, Numbered("[", m.id, "]"), "#aa0000");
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
// member's first point. Without detail, only the two ends of each member.
template <typename Visit>
void ForEachDeformedPoint(const Analysis& a, const StateTable& t, bool detail, Visit visit) {
    const Frame& f = a.frame;
    const LoadState& s = a.states[t.state];
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        const FrameMember& member = f.members[m];
        const FrameNode& i = f.nodes[member.nodeI];
        const FrameNode& j = f.nodes[member.nodeJ];
        if (!detail) {
            const auto& ui = s.displacements[member.nodeI];
            const auto& uj = s.displacements[member.nodeJ];
            visit(DeformedPoint{i.x, i.y, ui[kUx], ui[kUy]}, true);
            visit(DeformedPoint{j.x, j.y, uj[kUx], uj[kUy]}, false);
            continue;
        }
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
// bend between nodes that barely move (a beam on two supports).
double LargestDeformation(const Analysis& a, const StateTable& t, bool detail) {
    double largest = t.largestDisplacement;
    ForEachDeformedPoint(a, t, detail, [&largest](const DeformedPoint& p, bool) {
        largest = std::max(largest, std::hypot(p.dx, p.dy));
    });
    return largest;
}

void DrawDeformed(Canvas& canvas, const Analysis& a, const StateTable& t, bool detail,
                  double amplification) {
    canvas.Members("#bbbbbb", 1.0);
    model::BlockWriter& out = canvas.out();
    out << "<path fill=\"none\" stroke=\"#0055dd\" stroke-width=\"1.5\" d=\"";
    ForEachDeformedPoint(a, t, detail, [&](const DeformedPoint& p, bool first) {
        out << (first ? 'M' : 'L');
        canvas.Point(p.x + amplification * p.dx, p.y + amplification * p.dy);
        out.Done();
    });
    out << "\"/>\n";
}

const char* const kDiagramNames[3] = {"sforzo normale N", "taglio T", "momento flettente M"};
const char* const kDiagramColours[3] = {"#cc3333", "#33aa33", "#3333cc"};

double ValueOf(const Actions& a, int kind) {
    return kind == kAxial ? a.N : kind == kShear ? a.T : a.M;
}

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
        auto at = [&](double x, double value) {
            const double offset = side * valueScale * value;
            canvas.Point(i.x + member.c * x - member.s * offset,
                         i.y + member.s * x + member.c * offset);
        };
        out << "<path fill=\"" << kDiagramColours[kind] << "\" fill-opacity=\"0.3\" stroke=\""
            << kDiagramColours[kind] << "\" stroke-width=\"0.8\" d=\"M";
        at(0.0, 0.0);
        const double length = member.properties.length;
        for (double x : Stations(diagram, row, length)) {
            const double before = x == 0.0      ? ValueOf(row.atI, kind)
                                  : x == length ? ValueOf(row.atJ, kind)
                                                : ValueOf(diagram.At(x, false), kind);
            const double after = x == 0.0      ? ValueOf(row.atI, kind)
                                 : x == length ? ValueOf(row.atJ, kind)
                                               : ValueOf(diagram.At(x, true), kind);
            out << 'L';
            at(x, before);
            if (after != before) {
                out << 'L';
                at(x, after);
            }
        }
        out << 'L';
        at(length, 0.0);
        out << "Z\"/>\n";
        out.Done();
        const ActionRange& r = row.ranges[kind];
        const Extreme& peak = std::abs(r.max.value) >= std::abs(r.min.value) ? r.max : r.min;
        const NoiseFloor& floor = kind == kBending ? t.moment : t.force;
        if (floor.Clean(peak.value) != 0.0) {
            const double offset = side * valueScale * peak.value;
            peaks.push_back({i.x + member.c * peak.x - member.s * offset,
                             i.y + member.s * peak.x + member.c * offset, peak.value});
        }
    }
    // Where labels meet, at joints above all, the larger values keep their place.
    std::stable_sort(peaks.begin(), peaks.end(), [](const Peak& left, const Peak& right) {
        return std::abs(left.value) > std::abs(right.value);
    });
    for (const Peak& peak : peaks) {
        canvas.Label(peak.x, peak.y, Scientific(peak.value), kDiagramColours[kind]);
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

// Every panel's title with the scales its drawing uses, worked out before anything is drawn:
// the tallest title sets the title band of all panels.
struct DrawingPlan {
    std::vector<PanelTitle> titles = {{"Struttura: nodi, [aste] e vincoli", ""}};
    std::vector<double> amplifications; // one per load state
    std::vector<double> valueScales;    // N, T, M of each load state, with the diagrams only
};

DrawingPlan PlanPanels(const Analysis& a, const std::vector<StateTable>& tables, bool detail) {
    const Frame& f = a.frame;
    const double size = f.Size() > 0.0 ? f.Size() : 1.0;
    DrawingPlan plan;
    for (const StateTable& t : tables) {
        const LoadState& s = a.states[t.state];
        const std::string name =
            std::string(s.combination ? "Combinazione \"" : "Caso \"") + s.name + "\": ";
        const double deformation = LargestDeformation(a, t, detail);
        const double amplification = deformation > 0.0 ? RoundDown(0.08 * size / deformation) : 1.0;
        plan.amplifications.push_back(amplification);
        std::string figures = "spostamenti amplificati x " + Short(amplification);
        if (t.largestDisplacement > 0.0) {
            figures += "; massimo " + Scientific(t.largestDisplacement) + " al nodo " +
                       std::to_string(f.nodes[t.largestNode].id);
        }
        plan.titles.push_back({name + "deformata", figures});
        if (!detail) {
            continue;
        }
        for (int kind = 0; kind < 3; ++kind) {
            const double largest = LargestOf(t, kind);
            plan.valueScales.push_back(largest > 0.0 ? 0.08 * size / largest : 0.0);
            plan.titles.push_back(
                {name + kDiagramNames[kind], "massimo in valore assoluto " + Scientific(largest)});
        }
    }
    return plan;
}

// The note above the panels of a drawing left without details; empty otherwise.
std::vector<TextLine> LargeModelNote(const Frame& f, const Canvas& canvas, bool detail) {
    std::vector<TextLine> note;
    if (!detail) {
        AppendLines(note,
                    "Modello grande (" + std::to_string(f.members.size()) +
                        " aste): disegno semplificato, senza numeri, etichette",
                    canvas.textWidth(), kNoteSize, false);
        AppendLines(note, "e diagrammi N, T, M; i valori sono in risultati.txt e risultati.csv.",
                    canvas.textWidth(), kNoteSize, false);
    }
    return note;
}

void DrawPanels(Canvas& canvas, const Analysis& a, const std::vector<StateTable>& tables,
                const DrawingPlan& plan, bool detail, double top) {
    std::size_t panel = 0;
    canvas.StartPanel(top, plan.titles[panel++]);
    DrawStructure(canvas, a.frame, detail);
    canvas.EndPanel("Numeri di nodi e aste");
    top += canvas.panelHeight();
    std::size_t scales = 0;
    for (std::size_t k = 0; k < tables.size(); ++k) {
        canvas.StartPanel(top, plan.titles[panel++]);
        DrawDeformed(canvas, a, tables[k], detail, plan.amplifications[k]);
        canvas.EndPanel();
        top += canvas.panelHeight();
        if (!detail) {
            continue;
        }
        for (int kind = 0; kind < 3; ++kind) {
            canvas.StartPanel(top, plan.titles[panel++]);
            DrawDiagram(canvas, a, tables[k], kind, plan.valueScales[scales++]);
            canvas.EndPanel();
            top += canvas.panelHeight();
        }
    }
}

} // namespace

void WriteDrawing(const Analysis& a, const std::vector<StateTable>& tables, std::ostream& stream) {
    const Frame& f = a.frame;
    model::BlockWriter out(stream);
    Canvas canvas(f, out);
    const bool detail = f.members.size() <= kDrawingDetailLimit;
    const DrawingPlan plan = PlanPanels(a, tables, detail);
    canvas.FitTitles(plan.titles);

    const std::vector<TextLine> note = LargeModelNote(f, canvas, detail);
    const double noteHeight =
        note.empty()
            ? 0.0
            : kFirstBaseline + (kNoteSize + kLeading) * static_cast<double>(note.size() - 1) + 16.0;
    const double height =
        noteHeight + static_cast<double>(plan.titles.size()) * canvas.panelHeight();
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Px(canvas.width())
        << "\" height=\"" << Px(height) << "\" viewBox=\"0 0 " << Px(canvas.width()) << " "
        << Px(height) << "\" font-family=\"sans-serif\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    WriteLines(out, note, kMargin / 2, kFirstBaseline, "#aa0000");
    DrawPanels(canvas, a, tables, plan, detail, noteHeight);
    out << "</svg>\n";
}

} // namespace orv::solver
