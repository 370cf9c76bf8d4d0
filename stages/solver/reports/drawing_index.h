// The drawings of a run as separate files (one a load case or combination, and those other
// analyses add) and the page that lists and shows them all, telaio.html.
#pragma once

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "solver/reports/report_context.h"
#include "solver/reports/report_tables.h"

namespace orv::solver {

struct DrawingFile {
    std::string file;  // in the results folder
    std::string title; // as the index lists it
    std::function<void(std::ostream&)> write;
};

// File names for drawings, safe on every file system and unique even where two names map to the
// same safe text or differ only in case (Windows does not tell them apart).
class DrawingNames {
  public:
    // "telaio_" + the name with every character but ASCII letters, digits, '-' and '_' made '_',
    // cut to a sensible length, then "_2", "_3"... where taken, then ".svg".
    std::string Take(std::string_view name);

  private:
    std::set<std::string> taken_; // lower case
};

// One drawing per load case and combination, in the order of the report.
std::vector<DrawingFile> StateDrawings(const ReportContext& context, const Analysis& analysis,
                                       const std::vector<StateTable>& tables, DrawingNames& names);

// An HTML page with a link to every drawing and the drawings themselves, each across the page.
void WriteDrawingIndex(const ReportContext& context, const std::vector<DrawingFile>& drawings,
                       std::ostream& out);

} // namespace orv::solver
