/*
 * Names the drawings of a run, pairs each with a title and a function that will write it, and lays
 * out the HTML page that links and embeds them. File names come from a DrawingNames the caller
 * passes in, so lists built with the same object cannot collide. Nothing is drawn while the list
 * is built; the index reads just names and titles.
 */
#include "solver/reports/drawing_index.h"

#include <algorithm>
#include <cctype>

#include "solver/reports/markup_text.h"
#include "solver/reports/svg_drawing.h"

namespace orv::solver {

namespace {

// Long enough to tell combinations apart, short enough for any path.
constexpr std::size_t kLongestStem = 60;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// The set remembers every name handed out, in lower case, so asking twice for one name gives two
// files: "Neve 1" becomes telaio_Neve_1.svg, then telaio_Neve_1_2.svg.
std::string DrawingNames::Take(std::string_view name) {
    std::string stem = "telaio_";
    for (const char c : name.substr(0, kLongestStem)) {
        const auto byte = static_cast<unsigned char>(c);
        // A letter of two UTF-8 bytes becomes two underscores, so a cut through the middle of one
        // does no harm.
        stem += byte < 128 && (std::isalnum(byte) || c == '-' || c == '_') ? c : '_';
    }
    std::string file = stem + ".svg";
    // The insertion both tests and reserves the name; numbered names pass the same test, so they
    // cannot hit a case that itself ends in that number.
    for (int copy = 2; !taken_.insert(Lower(file)).second; ++copy) {
        file = stem + "_" + std::to_string(copy) + ".svg";
    }
    return file;
}

std::vector<DrawingFile> StateDrawings(const ReportContext& context, const Analysis& analysis,
                                       const std::vector<StateTable>& tables, DrawingNames& names) {
    std::vector<DrawingFile> drawings;
    for (std::size_t k = 0; k < tables.size(); ++k) {
        const LoadState& s = analysis.states[tables[k].state];
        // The function keeps references to context, analysis and tables, so those must outlive the
        // list; k is copied, as it changes with the loop.
        drawings.push_back(
            {names.Take(s.name),
             (s.combination ? "Combinazione \"" : "Caso di carico \"") + s.name + "\"",
             [&context, &analysis, &tables, k](std::ostream& out) {
                 WriteDrawing(context, analysis, tables, k, out);
             }});
    }
    return drawings;
}

void WriteDrawingIndex(const ReportContext& context, const std::vector<DrawingFile>& drawings,
                       std::ostream& out) {
    out << "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<title>" << MarkupText(context.model.sourceFile) << " - disegni</title>\n"
        << "<style>\nbody { font-family: sans-serif; margin: 1em; }\n"
        << "img { width: 100%; height: auto; border: 1px solid #ccc; }\n"
        << "@media print { section { page-break-before: always; } @page { size: A4 landscape; "
           "} }\n</style>\n</head>\n<body>\n"
        << "<h1>" << ProgramName() << " - disegni di " << MarkupText(context.model.sourceFile)
        << "</h1>\n<p>Calcolo del " << MarkupText(context.when) << ". Un disegno per ogni caso di "
        << "carico e combinazione; i valori completi sono in risultati.txt.</p>\n<ul>\n";
    for (const DrawingFile& d : drawings) {
        out << "<li><a href=\"" << MarkupText(d.file) << "\">" << MarkupText(d.title)
            << "</a></li>\n";
    }
    out << "</ul>\n";
    for (const DrawingFile& d : drawings) {
        out << "<section>\n<h2><a href=\"" << MarkupText(d.file) << "\">" << MarkupText(d.title)
            << "</a></h2>\n<img src=\"" << MarkupText(d.file) << "\" alt=\"" << MarkupText(d.title)
            << "\">\n</section>\n";
    }
    out << "</body>\n</html>\n";
}

} // namespace orv::solver
