/*
 * Reports the elastic stability checks in three forms: a section of the text report, a section of
 * the CSV file and a drawing of the critical shape for each check with a compressed member.
 * StabilityVerdict turns the critical multiplier into one of three words, which both reports print
 * and VerdictWords expands into a sentence. The two report writers print nothing when there are no
 * checks. AddBucklingDrawings only registers callbacks; WriteBucklingDrawing runs later and adds
 * HeldEndsShape to the member that buckles alone between its unmoved ends.
 */
#include "solver/reports/stability_report.h"

#include <algorithm>
#include <cmath>

#include "solver/reports/markup_text.h"
#include "solver/reports/number_format.h"
#include "solver/reports/text_columns.h"

namespace orv::solver {
namespace {

// Digits of alpha_cr and of the sway amplification in the text report.
constexpr int kStabilitySignificant = 5;

// alpha_cr as the reports print it; nothing where no member is compressed.
std::string AlphaText(const StabilityCheck& check, char mark = '.') {
    return check.compressed ? Scientific(check.alpha, mark) : "";
}

std::string VerdictWords(const StabilityCheck& check) {
    // This case must come first: StabilityVerdict answers "ok" here too, and the sentence for "ok"
    // would then claim a multiplier of at least 10.
    if (!check.compressed) {
        return "nessuna asta e' compressa: nessuna instabilita' possibile";
    }
    const std::string verdict = StabilityVerdict(check);
    // The words are compared with those StabilityVerdict returns, so a change there must be made
    // here as well; an unknown word falls through to the sentence for an unstable frame.
    if (verdict == "ok") {
        return "alfa_cr >= 10: l'analisi del primo ordine e' sufficiente";
    }
    if (verdict == "secondo_ordine") {
        return "alfa_cr < 10: gli effetti del secondo ordine vanno considerati";
    }
    return "alfa_cr <= 1: il telaio e' instabile sotto questi carichi";
}

// A CSV cell: quoted where the text holds the separator, a quote or a line end.
std::string CsvCell(const std::string& text, char separator) {
    if (text.find_first_of(std::string("\"\r\n") + separator) == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside a quoted cell is written twice: with the separator ; the name a;"b"
        // becomes "a;""b""".
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

// The deflection of a member buckling alone between its unmoved ends, the largest 1, at the
// fraction t of its length from the i end; shear left out. A half sine between hinges, a cosine
// wave between clamped ends, and from a hinge to a clamp sin(u x) - x sin u, x from the hinge,
// with tan u = u.
double HeldEndsShape(const MemberProperties& p, double t) {
    constexpr double kPi = 3.14159265358979323846;
    if (p.hingeI && p.hingeJ) {
        // Zero at both ends with free slopes, and 1 at t = 0.5.
        return std::sin(kPi * t);
    }
    if (!p.hingeI && !p.hingeJ) {
        // Zero deflection and zero slope at both ends, and 1 at t = 0.5.
        return (1.0 - std::cos(2.0 * kPi * t)) / 2.0;
    }
    // The smallest positive root of tan u = u. It makes the slope u cos u - sin u vanish at x = 1,
    // which is the clamp.
    constexpr double u = 4.493409457909064;
    const auto deflection = [&](double x) { return std::sin(u * x) - x * std::sin(u); };
    // The deflection is largest where its slope u cos(u x) - sin u is zero, so at x = acos(sin u /
    // u) / u, about 0.398 from the hinge. It is about 1.365 there, and dividing by it brings the
    // peak to 1.
    const double largest = deflection(std::acos(std::sin(u) / u) / u);
    // With the hinge at the j end the distance is counted from there, so t is mirrored.
    return deflection(p.hingeI ? t : 1.0 - t) / largest;
}

} // namespace

std::string StabilityVerdict(const StabilityCheck& check) {
    // Without compression alpha is not looked at. The limits fall as in the printed text: exactly
    // 10 is still "ok", exactly 1 is already "instabile".
    if (!check.compressed || check.alpha >= 10.0) {
        return "ok";
    }
    return check.alpha > 1.0 ? "secondo_ordine" : "instabile";
}

void WriteStabilityText(const Analysis& analysis, std::ostream& out) {
    if (analysis.stability.empty()) {
        return;
    }
    const std::string rule(78, '=');
    out << "\n"
        << rule << "\nSTABILITA'\n"
        << rule << "\n"
        << "alfa_cr: moltiplicatore critico elastico dei carichi, il fattore per cui i carichi\n"
           "della combinazione andrebbero moltiplicati per far perdere al telaio la stabilita'\n"
           "elastica (NTC 2018, par. 4.2.3.4). Con alfa_cr >= 10 basta l'analisi del primo\n"
           "ordine; sotto, gli effetti del secondo ordine vanno considerati (analisi P-Delta o\n"
           "amplificazione degli effetti dello spostamento laterale per 1/(1 - 1/alfa_cr) con\n"
           "3 <= alfa_cr < 10); con alfa_cr <= 1 il telaio e' instabile.\n"
           "Aste esatte (funzioni di stabilita' con la deformabilita' a taglio); lo sforzo\n"
           "normale di un'asta e' la media di quelli ai suoi estremi.\n"
           "Amplificazione P-Delta: spostamento laterale massimo del secondo ordine su quello\n"
           "del primo, nello stesso nodo.\n";
    // The names left-aligned in a column as wide as the longest, the numbers each with its own
    // significant digits: alpha_cr of one check says nothing about the digits of another's.
    std::size_t nameWidth = std::string("combinazione").size();
    for (const StabilityCheck& c : analysis.stability) {
        // The 2 is for the quotes added around each name. The width must cover every name, because
        // nameCell subtracts the length from it and an unsigned result below zero would ask for a
        // huge run of spaces.
        nameWidth = std::max(nameWidth, c.name.size() + 2);
    }
    const auto nameCell = [&](std::string& line, const std::string& name) {
        line += "  " + name + std::string(nameWidth - name.size(), ' ');
    };
    // The format is made from the value itself, not from the column's largest.
    const auto figure = [](std::string& line, double value) {
        Number(line, value, FixedFormat(value, kStabilitySignificant));
    };
    std::string table = "\nMOLTIPLICATORI CRITICI (alfa_cr, amplificazione: numeri puri)\n";
    nameCell(table, "combinazione");
    // Two spaces more before the verdict, which may fill its column.
    Cell(table, "alfa_cr");
    table += "  ";
    Cell(table, "verifica");
    Cell(table, "amplific.");
    table += '\n';
    // Table and notes are filled in the same loop but kept apart, so that the table comes out
    // whole and the sentences follow it.
    std::string notes;
    for (const StabilityCheck& c : analysis.stability) {
        const std::string quoted = "\"" + c.name + "\"";
        nameCell(table, quoted);
        if (c.compressed) {
            figure(table, c.alpha);
        } else {
            Cell(table, "-");
        }
        table += "  ";
        Cell(table, StabilityVerdict(c));
        // The amplification is shown only when the second-order analysis was asked for and left no
        // problem; otherwise the cell holds a dash.
        if (c.secondOrder && c.secondOrderProblem.empty()) {
            figure(table, c.swayAmplification);
        } else {
            Cell(table, "-");
        }
        table += '\n';
        notes += "  " + quoted + ": " + VerdictWords(c) + "\n";
        // A negative index means that no single member is named as buckling alone; otherwise it is
        // a position in the frame's members, while the text prints the member's own id.
        if (c.member >= 0) {
            const FrameMember& m = analysis.frame.members[static_cast<std::size_t>(c.member)];
            notes += "      forma critica: l'asta " + std::to_string(m.id) +
                     (m.properties.hingeI && m.properties.hingeJ
                          ? ", incernierata ai due estremi, si inflette da sola fra le sue "
                            "cerniere\n"
                          : " si inflette da sola fra i suoi estremi, che non si spostano\n");
        }
        // The rest of the loop is only about the second-order analysis.
        if (!c.secondOrder) {
            continue;
        }
        notes +=
            c.secondOrderProblem.empty()
                ? "      analisi del secondo ordine (P-Delta): risultati nella combinazione \"" +
                      analysis.states[c.secondOrderState].name + "\"\n"
                : "      analisi del secondo ordine non eseguita: " + c.secondOrderProblem + "\n";
    }
    out << table << "\n" << notes;
    if (std::any_of(analysis.stability.begin(), analysis.stability.end(),
                    [](const StabilityCheck& c) { return c.secondOrder; })) {
        out << "  P-Delta: sforzi normali iterati fino a variare meno di 1e-9 volte il massimo.\n";
    }
}

void WriteStabilityCsv(const Analysis& analysis, std::ostream& out) {
    if (analysis.stability.empty()) {
        return;
    }
    // Separator and decimal mark come from the model's dialect. Only names go through CsvCell, as
    // they are free text.
    const model::SpreadsheetDialect& d = analysis.frame.dialect;
    const std::string sep(1, d.separator);
    out << "\r\nSTABILITA\r\n"
        << "combinazione" << sep << "alfa_cr" << sep << "verifica" << sep
        << "amplificazione_II_ordine\r\n";
    for (const StabilityCheck& c : analysis.stability) {
        // Where the text report prints a dash, a missing alpha or amplification leaves an empty
        // cell here, so that the columns hold numbers or nothing.
        out << CsvCell(c.name, d.separator) << sep << AlphaText(c, d.decimalMark) << sep
            << StabilityVerdict(c) << sep
            << (c.secondOrder && c.secondOrderProblem.empty()
                    ? Scientific(c.swayAmplification, d.decimalMark)
                    : "")
            << "\r\n";
    }
}

void AddBucklingDrawings(const Analysis& analysis, DrawingNames& names,
                         std::vector<DrawingFile>& drawings) {
    for (const StabilityCheck& check : analysis.stability) {
        if (check.compressed) {
            // The callback refers to the check inside analysis.stability, not to a copy, and stays
            // valid after the loop. The analysis must outlive the list of drawings, and its checks
            // must not be moved or resized in the meantime.
            drawings.push_back({names.Take("instabilita_" + check.name),
                                "Forma critica di \"" + check.name + "\"",
                                [&analysis, &check](std::ostream& o) {
                                    WriteBucklingDrawing(analysis, check, o);
                                }});
        }
    }
}

void WriteBucklingDrawing(const Analysis& analysis, const StabilityCheck& check,
                          std::ostream& out) {
    const Frame& f = analysis.frame;
    const Frame::Bounds bounds = f.NodeBounds();
    const double xMin = bounds.xMin, xMax = bounds.xMax, yMin = bounds.yMin, yMax = bounds.yMax;
    // The lower bound keeps the scale finite when the frame has size zero.
    const double size = std::max(f.Size(), 1e-300);
    // The shape at a tenth of the frame's size, a margin of that and a bit for it.
    const double amplitude = 0.1 * size;
    const double margin = 0.2 * size;
    // The longer side with its margins becomes 800 units. For a frame 10 by 6 and a size of 10 the
    // margin is 2 and the scale 800 / 14, about 57.1, so the sheet is 800 wide and about 571 + 40
    // high, the 40 being the strip for the title.
    const double scale = 800.0 / (std::max(xMax - xMin, yMax - yMin) + 2 * margin);
    const double width = (xMax - xMin + 2 * margin) * scale;
    const double height = (yMax - yMin + 2 * margin) * scale + 40.0;
    const auto X = [&](double x) { return Fixed1((x - xMin + margin) * scale); };
    // Measured down from yMax, because y grows downwards in SVG.
    const auto Y = [&](double y) { return Fixed1((yMax - y + margin) * scale + 40.0); };
    const std::string title =
        "Forma critica di \"" + check.name + "\": alfa_cr = " + Scientific(check.alpha);
    const std::string escaped = MarkupText(title);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Fixed1(width) << "\" height=\""
        << Fixed1(height) << "\" viewBox=\"0 0 " << Fixed1(width) << " " << Fixed1(height)
        << "\">\n<title>" << escaped << "</title>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"10\" y=\"24\" font-family=\"sans-serif\" font-size=\"16\">" << escaped
        << "</text>\n";
    out << "<g stroke=\"#999999\" stroke-width=\"1.5\" fill=\"none\">\n";
    for (const FrameMember& m : f.members) {
        const FrameNode& i = f.nodes[m.nodeI];
        const FrameNode& j = f.nodes[m.nodeJ];
        out << "<line x1=\"" << X(i.x) << "\" y1=\"" << Y(i.y) << "\" x2=\"" << X(j.x) << "\" y2=\""
            << Y(j.y) << "\"/>\n";
    }
    out << "</g>\n<g stroke=\"#c0392b\" stroke-width=\"2\" fill=\"none\">\n";
    // Each member bent as a cubic through its ends' displacements and rotations (the chord's
    // rotation beside a hinge).
    constexpr int kPieces = 12;
    // The member must be taken by reference: the test for the one that buckles alone compares
    // addresses, and a copy would never match.
    for (const FrameMember& m : f.members) {
        Vector6 global;
        for (int c = 0; c < 3; ++c) {
            // Translations and rotations are multiplied by the same amplitude, so the slopes still
            // fit the displacements they belong to.
            global(c) = amplitude * check.shape[m.nodeI][c];
            global(3 + c) = amplitude * check.shape[m.nodeJ][c];
        }
        const Vector6 d = ToLocal(global, m.c, m.s);
        const double L = m.properties.length;
        // The rotation of the straight line between the displaced ends. With hinges at both ends
        // the cubic below becomes that line: for d(1) = 0, d(4) = 0.5 and L = 5 the chord is 0.1,
        // and at t = 0.5 the terms give 0.25 + 0.0625 - 0.0625 = 0.25.
        const double chord = (d(4) - d(1)) / L;
        const double ri = m.properties.hingeI ? chord : d(2);
        const double rj = m.properties.hingeJ ? chord : d(5);
        // The member that buckles alone bends between its unmoved ends.
        const bool alone =
            check.member >= 0 && &m == &f.members[static_cast<std::size_t>(check.member)];
        out << "<polyline points=\"";
        for (int k = 0; k <= kPieces; ++k) {
            const double t = static_cast<double>(k) / kPieces;
            const double u = d(0) + (d(3) - d(0)) * t;
            // The four polynomials keep the ends apart: at t = 0 only d(1) remains, with slope ri,
            // and at t = 1 only d(4), with slope rj. Neighbouring members therefore meet at their
            // node. The extra wave is zero at both ends and doesn't disturb this.
            const double v = d(1) * (1 - 3 * t * t + 2 * t * t * t) +
                             ri * L * (t - 2 * t * t + t * t * t) +
                             d(4) * (3 * t * t - 2 * t * t * t) + rj * L * (t * t * t - t * t) +
                             (alone ? amplitude * HeldEndsShape(m.properties, t) : 0.0);
            // Turns the local point back into the frame's axes and adds the i node's position. For
            // an upright member, c = 0 and s = 1, a positive v moves the point to the left.
            const double x = f.nodes[m.nodeI].x + m.c * (t * L + u) - m.s * v;
            const double y = f.nodes[m.nodeI].y + m.s * (t * L + u) + m.c * v;
            out << (k == 0 ? "" : " ") << X(x) << "," << Y(y);
        }
        out << "\"/>\n";
    }
    out << "</g>\n</svg>\n";
}

} // namespace orv::solver
