/*
 * Estimates text widths from a small table of character advances, breaks text into lines with that
 * estimate, and records the boxes that labels occupy in a grid of cells. Wrapping measures each
 * candidate line with the same estimate. A caller placing a label asks Free first and then calls
 * Take, since Take does not test and Free records nothing.
 */
#include "solver/reports/svg_layout.h"

#include <algorithm>
#include <cmath>

namespace orv::solver {

namespace {

// Advance of a character of DejaVu Sans Bold in ems, rounded up within a few classes.
double BoldAdvance(unsigned char c) {
    // Tested first because continuation bytes, 0x80 to 0xBF, would otherwise count as accented
    // letters below. The lead byte carries the whole width: C3 A8 counts 0.72 + 0.
    if ((c & 0xC0) == 0x80) {
        return 0.0; // a continuation byte of UTF-8
    }
    if (c >= 0xE0) {
        return 1.0; // a character of three or four bytes: a sign or an ideogram
    }
    if (c >= 0x80) {
        return 0.72; // an accented letter
    }
    switch (c) {
    case ' ':
    case '.':
    case ',':
    case ':':
    case ';':
    case '\'':
    case '|':
    case '!':
    case 'i':
    case 'j':
    case 'l':
    case 'I':
    case 'J':
        return 0.40;
    case 'f':
    case 'r':
    case 't':
    case '-':
    case '/':
    case '(':
    case ')':
    case '[':
    case ']':
        return 0.50;
    case 'm':
    case 'w':
    case 'M':
    case 'W':
    case '%':
    case '@':
        return 1.11;
    case '+':
    case '=':
    case '<':
    case '>':
    case '#':
    case '~':
    case '&':
        return 0.85;
    default:
        return c >= 'A' && c <= 'Z' ? 0.85 : 0.72;
    }
}

// The regular weight sets text about this much narrower than the bold.
constexpr double kRegularRatio = 0.92;

// Cells of the label grid, about one short label each.
constexpr double kCellWidth = 64.0;
constexpr double kCellHeight = 16.0;

} // namespace

// Sums ems, then scales: "N max" is 0.85 + 0.40 + 1.11 + 0.72 + 0.72 = 3.80 ems, so 38 pixels in
// bold at size 10 and 34.96 in regular.
double TextWidth(std::string_view text, double size, bool bold) {
    double ems = 0.0;
    for (char c : text) {
        ems += BoldAdvance(static_cast<unsigned char>(c));
    }
    return ems * size * (bold ? 1.0 : kRegularRatio);
}

// Fills lines greedily, word by word. Runs of blanks shrink to one, and empty or blank text gives
// one empty line.
std::vector<std::string> WrapText(std::string_view text, double width, double size, bool bold) {
    auto fits = [&](const std::string& line) { return TextWidth(line, size, bold) <= width; };
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) {
            continue;
        }
        std::string longer = line.empty() ? std::string(word) : line + ' ' + std::string(word);
        if (fits(longer)) {
            line = std::move(longer);
            continue;
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
            line.clear();
        }
        // A word wider than a whole line is cut where the line is full, between characters.
        for (std::size_t k = 0; k < word.size();) {
            std::size_t next = k + 1;
            while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) {
                ++next;
            }
            const std::string_view character = word.substr(k, next - k);
            if (!line.empty() && !fits(line + std::string(character))) {
                lines.push_back(std::move(line));
                line.clear();
            }
            line.append(character);
            k = next;
        }
    }
    if (!line.empty() || lines.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

// Partial cells count as whole: 200 by 100 pixels gives 4 columns and 7 rows. The minimum of one
// keeps the clamps in CellsOf valid.
LabelSpace::LabelSpace(double width, double height)
    : width_(width), height_(height),
      columns_(std::max(1, static_cast<int>(std::ceil(width / kCellWidth)))),
      rows_(std::max(1, static_cast<int>(std::ceil(height / kCellHeight)))),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

// Edges on or beyond the border fall in the outermost cell: in a panel 256 wide, x = 256 gives
// column 4, clamped to 3.
LabelSpace::Cells LabelSpace::CellsOf(const Box& box) const {
    auto column = [&](double x) {
        return std::clamp(static_cast<int>(std::floor(x / kCellWidth)), 0, columns_ - 1);
    };
    auto row = [&](double y) {
        return std::clamp(static_cast<int>(std::floor(y / kCellHeight)), 0, rows_ - 1);
    };
    return {column(box.left), column(box.right), row(box.top), row(box.bottom)};
}

bool LabelSpace::Free(const Box& box) const {
    if (box.left < 0.0 || box.top < 0.0 || box.right > width_ || box.bottom > height_) {
        return false;
    }
    const Cells c = CellsOf(box);
    for (int r = c.top; r <= c.bottom; ++r) {
        for (int k = c.first; k <= c.last; ++k) {
            for (const Box& taken : cells_[static_cast<std::size_t>(r * columns_ + k)]) {
                // Strict comparisons let two boxes share an edge.
                if (box.left < taken.right && taken.left < box.right && box.top < taken.bottom &&
                    taken.top < box.bottom) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Copies the box into each cell it touches, so overlapping boxes have a cell in common and Free
// need search only its own box's cells.
void LabelSpace::Take(const Box& box) {
    const Cells c = CellsOf(box);
    for (int r = c.top; r <= c.bottom; ++r) {
        for (int k = c.first; k <= c.last; ++k) {
            cells_[static_cast<std::size_t>(r * columns_ + k)].push_back(box);
        }
    }
}

} // namespace orv::solver
