#include "solver/reports/text_columns.h"

#include <charconv>
#include <cstring>

#include "model/digit_pairs.h"

namespace orv::solver {

namespace {

// Room for a cell of a number or an id: spaces, the text and what its writer may overwrite.
constexpr std::size_t kCellRoom = kColumn + 2 * kNumberRoom;

// The spaces before a text of `width` characters in its column.
constexpr std::size_t Margin(std::size_t width) {
    return width >= kColumn ? 1 : kColumn - width;
}

// The number that `put` writes, right-aligned in a cell at `at`; returns the cell's end.
template <typename Put> char* PutNumberCell(char* at, Put put) {
    char text[kNumberRoom] = {};
    const auto width = static_cast<std::size_t>(put(text) - text);
    const std::size_t spaces = Margin(width);
    // Copies of a fixed size, which cost no call: the spaces of the widest margin, then the
    // whole room of the text over what is not margin.
    std::memset(at, ' ', kColumn);
    std::memcpy(at + spaces, text, kNumberRoom);
    return at + spaces + width;
}

char* PutNumber(char* at, double value, const FixedFormat& format) {
    static_assert(FixedFormat::kFixedWidth < kColumn);
    std::memset(at, ' ', kColumn);
    if (format.PutBefore(at + kColumn, value) != nullptr) {
        return at + kColumn;
    }
    return PutNumberCell(at, [&](char* text) { return format.Put(text, value); });
}

char* PutDistance(char* at, double value) {
    return PutNumberCell(at, [&](char* text) { return PutPlain(text, value); });
}

// The cell of an id of up to eight digits, ten characters; null, having written nothing, for
// the others.
char* PutShortId(char* at, int id) {
    if (!(id >= 0 && id < 100000000)) {
        return nullptr;
    }
    std::memset(at, ' ', 10);
    model::PutDigitsBefore(at + 10, static_cast<std::uint32_t>(id));
    return at + 10;
}

char* PutId(char* at, int id) {
    if (char* const end = PutShortId(at, id)) {
        return end;
    }
    char digits[12];
    const char* const end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    const auto width = static_cast<std::size_t>(end - digits);
    const std::size_t spaces = 2 + (width < 8 ? 8 - width : 0);
    std::memset(at, ' ', spaces);
    std::memcpy(at + spaces, digits, width);
    return at + spaces + width;
}

// Appends the cell that `put` writes at the room it is given.
template <typename Put> void AppendCell(std::string& out, Put put) {
    char cell[kCellRoom];
    out.append(cell, static_cast<std::size_t>(put(cell) - cell));
}

} // namespace

void Cell(std::string& out, std::string_view text) {
    out.append(Margin(text.size()), ' ');
    out.append(text);
}

void Number(std::string& out, double value, const FixedFormat& format) {
    AppendCell(out, [&](char* at) { return PutNumber(at, value, format); });
}

void Number(std::string& out, double value, const NoiseFloor& floor, const FixedFormat& format) {
    Number(out, floor.Clean(value), format);
}

void Distance(std::string& out, double value) {
    AppendCell(out, [&](char* at) { return PutDistance(at, value); });
}

void Heading(model::BlockWriter& out, std::initializer_list<const char*> names) {
    out << "  " << std::string_view("        ");
    for (const char* name : names) {
        Cell(out.text(), name);
    }
    out << '\n';
}

void Id(std::string& out, int id) {
    AppendCell(out, [&](char* at) { return PutId(at, id); });
}

TextRow& TextRow::Cell(std::string_view text) {
    char* const at = row_.Room(kColumn);
    const std::size_t spaces = Margin(text.size());
    std::memset(at, ' ', spaces);
    row_.Advance(at + spaces);
    row_.Append(text);
    return *this;
}

// No call on the common path, so that it saves no registers.
TextRow& TextRow::Number(double value, const NoiseFloor& floor, const FixedFormat& format) {
    const double clean = floor.Clean(value);
    char* const at = row_.FreeRoom(kCellRoom);
    if (at != nullptr) {
        std::memset(at, ' ', kColumn);
        if (format.PutBefore(at + kColumn, clean) != nullptr) {
            row_.Advance(at + kColumn);
            return *this;
        }
    }
    return WideNumber(clean, format);
}

TextRow& TextRow::WideNumber(double value, const FixedFormat& format) {
    row_.Advance(PutNumber(row_.Room(kCellRoom), value, format));
    return *this;
}

// As Number, no call on the common path: a distance seen lately.
TextRow& TextRow::Distance(double value) {
    char* const at = row_.FreeRoom(kCellRoom);
    char* const end = at != nullptr ? distances_.Put(at, value) : nullptr;
    if (end != nullptr) {
        row_.Advance(end);
        return *this;
    }
    return NewDistance(value);
}

TextRow& TextRow::NewDistance(double value) {
    char* const at = row_.Room(kCellRoom);
    char* const end = PutDistance(at, value);
    distances_.Keep(value, at, end);
    row_.Advance(end);
    return *this;
}

// As Number, no call on the common path.
TextRow& TextRow::Id(int id) {
    char* const at = row_.FreeRoom(kCellRoom);
    char* const end = at != nullptr ? PutShortId(at, id) : nullptr;
    if (end != nullptr) {
        row_.Advance(end);
        return *this;
    }
    return AnyId(id);
}

TextRow& TextRow::AnyId(int id) {
    row_.Advance(PutId(row_.Room(kCellRoom), id));
    return *this;
}

void TextRow::End() {
    row_.Append("\n");
    row_.End();
}

void TextRow::EndKeeping() {
    row_.Append("\n");
    row_.EndKeeping();
}

} // namespace orv::solver
