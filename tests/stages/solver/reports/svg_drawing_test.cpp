// The drawings read back as text: every title fits the drawing's width, the values of the
// diagrams never cover one another, at joints where several members meet above all, and the
// drawings show end values and span extremes, hinges and loads.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "frame_fixture.h"
#include "solver/reports/drawing_index.h"
#include "solver/reports/svg_drawing.h"

namespace orv::solver::testing {
namespace {

using model::LoadDirection;

// A text of the drawing: where it starts, its size and what it says.
struct Text {
    double x, y, size;
    std::string text;
};

// The drawing's width, the texts above its panels and its panels, each the texts of one group,
// and its whole text.
struct Drawing {
    double width = 0.0;
    std::vector<Text> note;
    std::vector<std::vector<Text>> panels;
    std::string svg;
};

std::string Unescaped(std::string text) {
    for (const auto& [escaped, plain] : {std::pair<std::string, std::string>{"&quot;", "\""},
                                         {"&lt;", "<"},
                                         {"&gt;", ">"},
                                         {"&amp;", "&"}}) {
        for (std::size_t at; (at = text.find(escaped)) != std::string::npos;) {
            text.replace(at, escaped.size(), plain);
        }
    }
    return text;
}

double Attribute(const std::string& element, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const std::size_t at = element.find(key);
    return at == std::string::npos ? 0.0 : std::stod(element.substr(at + key.size()));
}

// The texts of a part of the drawing, read without a regular-expression engine: each is
// <text ATTRIBUTES>CONTENT</text>.
std::vector<Text> Texts(const std::string& part) {
    std::vector<Text> found;
    for (std::size_t at = part.find("<text "); at != std::string::npos;
         at = part.find("<text ", at + 1)) {
        const std::size_t open = part.find('>', at);
        const std::size_t close = part.find("</text>", open);
        const std::string element = part.substr(at + 5, open - at - 5);
        found.push_back({Attribute(element, "x"), Attribute(element, "y"),
                         Attribute(element, "font-size"),
                         Unescaped(part.substr(open + 1, close - open - 1))});
    }
    return found;
}

// The drawing of one state of the model.
Drawing Draw(const ModelBuilder& builder, std::size_t state = 0) {
    const Analysis analysis = Solve(builder);
    const model::PreprocessorNotes notes;
    const ReportContext context{builder.model(), notes, "01/02/2026 10:30:00"};
    std::ostringstream out;
    WriteDrawing(context, analysis, Tabulate(analysis), state, out);
    const std::string svg = out.str();
    Drawing drawing;
    drawing.svg = svg;
    const std::size_t header = svg.find("<svg ");
    EXPECT_NE(header, std::string::npos);
    drawing.width = Attribute(svg.substr(header, svg.find('>', header) - header), "width");
    drawing.note = Texts(svg.substr(0, svg.find("<g>")));
    for (std::size_t at = svg.find("<g>"); at != std::string::npos; at = svg.find("<g>", at + 1)) {
        drawing.panels.push_back(Texts(svg.substr(at, svg.find("</g>", at) - at)));
    }
    return drawing;
}

// The width a text takes at least: half an em a character is narrower than the digits and
// letters of any usual sans-serif font.
double LeastWidth(const Text& t) {
    return 0.5 * t.size * static_cast<double>(t.text.size());
}

std::string Blankless(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Three storeys and two bays like the bundled example: columns and beams meet at every joint.
ModelBuilder Storeys(const std::string& combination) {
    ModelBuilder b;
    for (int level = 0; level <= 3; ++level) {
        for (int column = 0; column <= 2; ++column) {
            b.Node(level * 3 + column + 1, 5.0 * column, 3.2 * level);
        }
    }
    int id = 0;
    for (int level = 0; level < 3; ++level) {
        for (int column = 0; column <= 2; ++column) {
            b.Member(++id, level * 3 + column + 1, level * 3 + column + 4);
        }
        for (int bay = 0; bay < 2; ++bay) {
            b.Member(++id, level * 3 + bay + 4, level * 3 + bay + 5);
        }
    }
    for (int node = 1; node <= 3; ++node) {
        b.Support(node, true, true, true);
    }
    for (int beam : {4, 5, 9, 10, 14, 15}) {
        b.Distributed("G", beam, LoadDirection::kGlobalY, -18, -18);
    }
    b.Point("Q", 5, LoadDirection::kGlobalY, -40, 2.5);
    b.NodalLoad("V", 4, 12, 0, 0).NodalLoad("V", 7, 12, 0, 0).NodalLoad("V", 10, 6, 0, 0);
    b.Combine(combination, "G", 1.3).Combine(combination, "Q", 1.5).Combine(combination, "V", 0.9);
    return b;
}

// Labels are the texts of the diagrams' small size; a panel's note says how many were left out.
constexpr double kLabelSize = 10.0;

std::size_t LeftOut(const std::vector<Text>& panel) {
    const std::string note = " non indicati per mancanza di spazio: ";
    for (const Text& t : panel) {
        const std::size_t at = t.text.find(note);
        if (at != std::string::npos) {
            return std::stoul(t.text.substr(at + note.size()));
        }
    }
    return 0;
}

void ExpectLabelsApart(const Drawing& drawing, std::size_t panel) {
    std::vector<const Text*> labels;
    for (const Text& t : drawing.panels[panel]) {
        if (t.size == kLabelSize) {
            labels.push_back(&t);
        }
    }
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const Text& a = *labels[k];
        EXPECT_GE(a.x, 0.0) << a.text;
        EXPECT_LE(a.x + LeastWidth(a), drawing.width) << a.text;
        for (std::size_t m = k + 1; m < labels.size(); ++m) {
            const Text& b = *labels[m];
            const bool apart = a.x + LeastWidth(a) <= b.x || b.x + LeastWidth(b) <= a.x ||
                               a.y <= b.y - 0.7 * kLabelSize || b.y <= a.y - 0.7 * kLabelSize;
            EXPECT_TRUE(apart) << "panel " << panel << ": " << a.text << " at " << a.x << "," << a.y
                               << " covers " << b.text << " at " << b.x << "," << b.y;
        }
    }
}

// The states of Storeys: three cases, then the combination.
constexpr std::size_t kStates = 4;
constexpr std::size_t kCombination = 3;
// Structure, deformed shape, N, T, M.
constexpr std::size_t kPanels = 5;

TEST(Drawing, TitlesFitTheWidthAndKeepTheirWords) {
    const std::string spaced =
        "SLU vento da sinistra, neve e folla compatta sui solai del primo e del "
        "secondo piano e sulla copertura";
    const std::string unbroken = "combinazione_fondamentale_allo_stato_limite_ultimo_con_sisma_e_"
                                 "vento_e_neve_sulla_copertura";
    for (const std::string& name : {spaced, unbroken}) {
        const Drawing drawing = Draw(Storeys(name), kCombination);
        ASSERT_EQ(drawing.panels.size(), kPanels);
        std::string heading;
        for (const Text& t : drawing.note) {
            EXPECT_LE(t.x + LeastWidth(t), drawing.width) << t.text;
            heading += t.text + " ";
        }
        // A word wider than a line is cut between characters: compare without blanks.
        EXPECT_NE(Blankless(heading).find(Blankless("combinazione \"" + name + "\"")),
                  std::string::npos)
            << heading;
        for (std::size_t p = 0; p < drawing.panels.size(); ++p) {
            for (const Text& t : drawing.panels[p]) {
                if (t.size > kLabelSize) {
                    EXPECT_LE(t.x + LeastWidth(t), drawing.width) << t.text;
                }
            }
        }
    }
}

// The panels of a landscape page: wider than tall, every panel's title band as tall as the
// tallest, titles of one row on one line.
TEST(Drawing, PanelsFillALandscapePage) {
    const Drawing drawing = Draw(Storeys("SLU"), kCombination);
    const std::size_t header = drawing.svg.find("<svg ");
    const double height =
        Attribute(drawing.svg.substr(header, drawing.svg.find('>', header) - header), "height");
    EXPECT_GT(drawing.width, height);
    EXPECT_LT(drawing.width, 2.0 * height);
    ASSERT_EQ(drawing.panels.size(), kPanels);
    EXPECT_EQ(drawing.panels[1][0].y, drawing.panels[0][0].y);
    EXPECT_GT(drawing.panels[1][0].x, drawing.panels[0][0].x);
}

// Above the detail limit the drawing says what it leaves out, in lines that fit its width.
TEST(Drawing, TheNoteOfALargeModelFitsTheWidth) {
    ModelBuilder b;
    const int members = static_cast<int>(kDrawingDetailLimit) + 1;
    for (int node = 1; node <= members + 1; ++node) {
        b.Node(node, 0.5 * (node - 1), 0).Support(node, true, true, false);
    }
    for (int member = 1; member <= members; ++member) {
        b.Member(member, member, member + 1);
    }
    b.NodalLoad("G", 2, 0, 0, 10);
    const Drawing drawing = Draw(b);
    ASSERT_EQ(drawing.panels.size(), 2u);
    ASSERT_FALSE(drawing.note.empty());
    std::string note;
    for (const Text& t : drawing.note) {
        EXPECT_LE(t.x + LeastWidth(t), drawing.width) << t.text;
        note += t.text + " ";
    }
    EXPECT_NE(note.find("Modello grande (" + std::to_string(members) + " aste): "),
              std::string::npos)
        << note;
    EXPECT_NE(note.find("risultati.txt"), std::string::npos) << note;
    // The first panel starts below the note.
    EXPECT_GT(drawing.panels[0][0].y, drawing.note.back().y + 16.0);
}

TEST(Drawing, ValuesAtJointsStandApart) {
    for (std::size_t state = 0; state < kStates; ++state) {
        const Drawing drawing = Draw(Storeys("SLU"), state);
        ASSERT_EQ(drawing.panels.size(), kPanels);
        for (std::size_t p = 0; p < drawing.panels.size(); ++p) {
            ExpectLabelsApart(drawing, p);
        }
    }
}

// The labels of a panel: the texts of the labels' size.
std::vector<std::string> Labels(const std::vector<Text>& panel) {
    std::vector<std::string> labels;
    for (const Text& t : panel) {
        if (t.size == kLabelSize) {
            labels.push_back(t.text);
        }
    }
    std::sort(labels.begin(), labels.end());
    return labels;
}

// A beam clamped at both ends under a uniform load: its moment at both ends, -qL^2/12, and at
// midspan, qL^2/24; its shear at both ends, qL/2 and -qL/2.
TEST(Drawing, DiagramsShowBothEndValuesAndTheSpanExtreme) {
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 6, 0).Member(1, 1, 2).Support(1, 1, 1, 1).Support(2, 1, 1, 1);
    b.Distributed("G", 1, LoadDirection::kLocalY, -10, -10);
    const Drawing drawing = Draw(b);
    ASSERT_EQ(drawing.panels.size(), kPanels);
    EXPECT_EQ(Labels(drawing.panels[4]), (std::vector<std::string>{"-30.00", "-30.00", "15.00"}));
    EXPECT_EQ(Labels(drawing.panels[3]), (std::vector<std::string>{"-30.00", "30.00"}));
    EXPECT_EQ(LeftOut(drawing.panels[4]), 0u);
}

// The elements of a kind ("<circle class=\"cerniera\"") with their attribute `name`.
std::vector<std::string> Elements(const std::string& svg, const std::string& start) {
    std::vector<std::string> found;
    for (std::size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
        found.push_back(svg.substr(at, svg.find('>', at) - at));
    }
    return found;
}

// A portal with its beam hinged at its right end: one open circle, on the beam beside node 3.
TEST(Drawing, AHingedEndIsMarkedBesideItsNode) {
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, 4).Node(3, 6, 4).Node(4, 6, 0);
    b.Member(1, 1, 2).Member(2, 2, 3, false, true).Member(3, 4, 3);
    b.Support(1, 1, 1, 1).Support(4, 1, 1, 1).NodalLoad("V", 2, 5, 0, 0);
    const Drawing drawing = Draw(b);
    const std::vector<std::string> hinges = Elements(drawing.svg, "<circle class=\"cerniera\"");
    ASSERT_EQ(hinges.size(), 1u);
    // Node 3 is the panel's top right corner: the node circles of radius 3 are the nodes.
    double nodeX = 0.0, nodeY = 1e9;
    for (const std::string& node :
         Elements(drawing.svg.substr(0, drawing.svg.find("</g>")), "<circle cx=")) {
        if (Attribute(node, "r") == 3.0 &&
            (Attribute(node, "cx") > nodeX ||
             (Attribute(node, "cx") == nodeX && Attribute(node, "cy") < nodeY))) {
            nodeX = Attribute(node, "cx");
            nodeY = Attribute(node, "cy");
        }
    }
    EXPECT_NEAR(Attribute(hinges[0], "cx"), nodeX - 7.0, 0.1);
    EXPECT_NEAR(Attribute(hinges[0], "cy"), nodeY, 0.1);
}

// A case's loads in its structure panel: an arrow for each force on a node and each point load,
// an outline for the distributed load, with their values; another case's loads are not there.
TEST(Drawing, TheStructurePanelShowsTheCasesLoads) {
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, 4).Node(3, 6, 4).Node(4, 6, 0);
    b.Member(1, 1, 2).Member(2, 2, 3).Member(3, 4, 3);
    b.Support(1, 1, 1, 1).Support(4, 1, 1, 1);
    b.NodalLoad("V", 2, 12, 0, 0).Point("V", 2, LoadDirection::kGlobalY, -40, 2.5);
    b.Distributed("V", 2, LoadDirection::kGlobalY, -7, -7);
    b.NodalLoad("Q", 3, 0, -99, 0);
    const Drawing drawing = Draw(b);
    const std::string structure = drawing.svg.substr(0, drawing.svg.find("</g>"));
    EXPECT_EQ(Elements(structure, "<path class=\"carico\"").size(), 3u);
    EXPECT_EQ(Labels(drawing.panels[0]).size(), 4u + 3u + 3u) << "nodes, members, loads";
    for (const char* value : {"12", "40", "7"}) {
        const std::vector<std::string> labels = Labels(drawing.panels[0]);
        EXPECT_NE(std::find(labels.begin(), labels.end(), value), labels.end()) << value;
    }
    const std::vector<std::string> labels = Labels(drawing.panels[0]);
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "99"), labels.end());
}

// Twenty members meet in one node and each has its peak moment there: those that find no room
// are left out and counted, none covers another.
TEST(Drawing, LabelsWithoutRoomAreCounted) {
    ModelBuilder b;
    b.Node(1, 0, 0);
    constexpr int kSpokes = 20;
    for (int k = 0; k < kSpokes; ++k) {
        const double angle = 2.0 * 3.14159265358979 * k / kSpokes;
        b.Node(k + 2, 4.0 * std::cos(angle), 4.0 * std::sin(angle)).Support(k + 2, 1, 1, 1);
        b.Member(k + 1, 1, k + 2);
    }
    b.NodalLoad("G", 1, 0, 0, 100);
    const Drawing drawing = Draw(b);
    const std::vector<Text>& moment = drawing.panels[4];
    ExpectLabelsApart(drawing, 4);
    std::size_t labels = 0;
    for (const Text& t : moment) {
        labels += t.size == kLabelSize;
    }
    EXPECT_GT(LeftOut(moment), 0u);
    // Each spoke's moment at both its ends.
    EXPECT_EQ(labels + LeftOut(moment), static_cast<std::size_t>(2 * kSpokes));
}

// Short members in a large frame crowd their node and member numbers: none covers another, and
// those without room are counted.
TEST(Drawing, NodeAndMemberNumbersStandApart) {
    ModelBuilder b;
    constexpr int kNodes = 12;
    b.Node(1, 0, 0).Support(1, true, true, true);
    for (int node = 2; node <= kNodes; ++node) {
        b.Node(node, 10.0 + 0.1 * (node - 2), 0.0).Member(node - 1, node - 1, node);
    }
    b.Node(kNodes + 1, 10.0, 6.0).Member(kNodes, 2, kNodes + 1).Support(kNodes + 1, 1, 1, 1);
    b.NodalLoad("G", kNodes, 0, -10, 0);
    const Drawing drawing = Draw(b);
    ExpectLabelsApart(drawing, 0);
    std::size_t labels = 0;
    for (const Text& t : drawing.panels[0]) {
        labels += t.size == kLabelSize;
    }
    EXPECT_GT(LeftOut(drawing.panels[0]), 0u);
    // The node and member numbers and the load's value.
    EXPECT_EQ(labels + LeftOut(drawing.panels[0]), static_cast<std::size_t>(2 * kNodes + 2));
}

// A beam on two supports bends between nodes that do not move: the deformed shape is amplified
// by what the span deflects, so that it shows at the size of the other panels' shapes.
TEST(Drawing, TheDeformedShapeIsScaledByTheSpansDeflection) {
    constexpr double kSpan = 6.0;
    constexpr double kLoad = 10.0;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, kSpan, 0).Member(1, 1, 2);
    b.Support(1, true, true, false).Support(2, false, true, false);
    b.Distributed("G", 1, LoadDirection::kLocalY, -kLoad, -kLoad);
    const Drawing drawing = Draw(b);
    const double deflection =
        5 * kLoad * std::pow(kSpan, 4) / (384 * kEI) + kLoad * kSpan * kSpan / (8 * kGAs);
    const std::string figures = "spostamenti amplificati x ";
    double amplification = 0.0;
    for (const Text& t : drawing.panels[1]) {
        if (t.text.rfind(figures, 0) == 0) {
            amplification = std::stod(t.text.substr(figures.size()));
        }
    }
    // Rounded down to 1, 2 or 5 times a power of ten from 8 % of the model's size.
    EXPECT_LE(amplification * deflection, 0.08 * kSpan * (1 + 1e-9));
    EXPECT_GT(amplification * deflection, 0.08 * kSpan * 0.4);
}

// Whether `text` is a number with one decimal, as the drawings write pixels ("-12.5").
bool OneDecimal(const std::string& text) {
    const std::size_t point = text.find('.');
    const std::size_t first = text.rfind('-', 0) == 0 ? 1 : 0;
    auto digits = [&](std::size_t from, std::size_t to) {
        return to > from && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                                        text.begin() + static_cast<std::ptrdiff_t>(to),
                                        [](char c) { return c >= '0' && c <= '9'; });
    };
    return point != std::string::npos && point + 2 == text.size() && digits(first, point) &&
           digits(point + 1, text.size());
}

// Every point of the paths of the diagrams, the deformed shape and the loads, whose coordinates
// repeat from point to point, is a command and "x,y" in pixels with one decimal each.
TEST(Drawing, PathPointsArePixelsWithOneDecimal) {
    for (std::size_t state = 0; state < 4; ++state) {
        const std::string svg = Draw(Storeys("SLU"), state).svg;
        std::size_t points = 0;
        for (std::size_t at = svg.find(" d=\""); at != std::string::npos;
             at = svg.find(" d=\"", at + 1)) {
            const std::size_t end = svg.find('"', at + 4);
            const std::string d = svg.substr(at + 4, end - at - 4);
            if (d.find('A') != std::string::npos) {
                continue; // a couple's arc
            }
            for (std::size_t command = 0; command < d.size();) {
                ASSERT_NE(std::string("MLZ").find(d[command]), std::string::npos) << d;
                const std::size_t next = d.find_first_of("MLZ", command + 1);
                const std::string point = d.substr(command + 1, next - command - 1);
                if (d[command] != 'Z') {
                    const std::size_t comma = point.find(',');
                    ASSERT_NE(comma, std::string::npos) << d;
                    EXPECT_TRUE(OneDecimal(point.substr(0, comma))) << point;
                    EXPECT_TRUE(OneDecimal(point.substr(comma + 1))) << point;
                    ++points;
                }
                command = next == std::string::npos ? d.size() : next;
            }
        }
        EXPECT_GT(points, 100u) << state;
    }
}

// A frame so dense that no label would fit among its members: none is written, and every panel
// says why.
TEST(Drawing, ADenseFrameHasNoLabelsAndSaysSo) {
    constexpr int kBays = 30, kStoreys = 30;
    ModelBuilder b;
    auto id = [](int column, int level) { return level * (kBays + 1) + column + 1; };
    int member = 0;
    for (int level = 0; level <= kStoreys; ++level) {
        for (int column = 0; column <= kBays; ++column) {
            b.Node(id(column, level), 1.0 * column, 1.0 * level);
            if (level == 0) {
                b.Support(id(column, level), 1, 1, 1);
            } else {
                b.Member(++member, id(column, level - 1), id(column, level));
            }
            if (level > 0 && column > 0) {
                b.Member(++member, id(column - 1, level), id(column, level));
            }
        }
    }
    ASSERT_LE(member, static_cast<int>(kDrawingDetailLimit));
    b.NodalLoad("V", id(0, kStoreys), 10, 0, 0);
    const Drawing drawing = Draw(b);
    ASSERT_EQ(drawing.panels.size(), kPanels);
    for (const std::vector<Text>& panel : drawing.panels) {
        EXPECT_EQ(Labels(panel).size(), 0u);
        bool said = false;
        for (const Text& t : panel) {
            said = said || t.text.find("non indicati: aste troppo fitte") != std::string::npos;
        }
        EXPECT_TRUE(said);
    }
}

// Names made safe and unique, also where they differ only in case (Windows does not tell them
// apart) or in characters made safe alike.
TEST(Drawing, FileNamesAreSafeAndUnique) {
    DrawingNames names;
    std::vector<std::string> files;
    for (const char* name : {"G", "g", "a/b", "a?b", "caff\xc3\xa8", "SLU 1", "telaio_G"}) {
        files.push_back(names.Take(name));
    }
    EXPECT_EQ(files, (std::vector<std::string>{"telaio_G.svg", "telaio_g_2.svg", "telaio_a_b.svg",
                                               "telaio_a_b_2.svg", "telaio_caff__.svg",
                                               "telaio_SLU_1.svg", "telaio_telaio_G.svg"}));
}

} // namespace
} // namespace orv::solver::testing
