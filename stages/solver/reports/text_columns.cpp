#include "solver/reports/text_columns.h"

#include <charconv>
#include <cstring>

namespace orv::solver {

namespace {

// The text was written at `cell` + kColumn, up to `end`, leaving room for the spaces before it.
void AppendCell(std::string& out, char* cell, const char* end) {
    std::memset(cell, ' ', kColumn);
    const char* const text = cell + kColumn;
    const auto width = static_cast<std::size_t>(end - text);
    const char* const start = text - (width >= kColumn ? 1 : kColumn - width);
    out.append(start, static_cast<std::size_t>(end - start));
}

} // namespace

void Cell(std::string& out, std::string_view text) {
    const std::size_t width = text.size();
    out.append(width >= kColumn ? 1 : kColumn - width, ' ');
    out.append(text);
}

void Number(std::string& out, double value, const FixedFormat& format) {
    char cell[kColumn + kNumberRoom];
    AppendCell(out, cell, format.Put(cell + kColumn, value));
}

void Number(std::string& out, double value, const NoiseFloor& floor, const FixedFormat& format) {
    Number(out, floor.Clean(value), format);
}

void Distance(std::string& out, double value) {
    char cell[kColumn + kNumberRoom];
    AppendCell(out, cell, PutPlain(cell + kColumn, value));
}

void Heading(model::BlockWriter& out, std::initializer_list<const char*> names) {
    out << "  " << std::string_view("        ");
    for (const char* name : names) {
        Cell(out.text(), name);
    }
    out << '\n';
}

void Id(std::string& out, int id) {
    if (id >= 0 && id < 100000000) {
        char cell[10];
        std::memset(cell, ' ', sizeof cell);
        char* digit = cell + sizeof cell;
        do {
            *--digit = static_cast<char>('0' + id % 10);
            id /= 10;
        } while (id > 0);
        out.append(cell, sizeof cell);
        return;
    }
    char digits[12];
    const char* const end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    const auto width = static_cast<std::size_t>(end - digits);
    out.append(2 + (width < 8 ? 8 - width : 0), ' ');
    out.append(digits, width);
}

} // namespace orv::solver
