/*
 * Reads numbers written with a decimal point or a decimal comma while tallying how many used each
 * mark and where the first of each stood. Read fills the two tallies cell by cell, and Settle
 * compares them, so it has to run after the last Read. Settle adds at most one fault, placed at a
 * tallied number, and its wording for mixed marks comes from MixedMarks.
 */
#include "model/decimal_marks.h"

#include <algorithm>

#include "model/number_text.h"

namespace orv::model {
namespace {

// "1.200" or "-3.000": a first group of one to three digits, not starting with 0, and one of
// three, the way a thousands format writes a whole number (a second mark would make it no
// number at all).
bool LooksLikeThousands(std::string_view text, char mark) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    const std::size_t at = text.find(mark);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // A missing mark gives npos, which fails `at <= 3`. "1.200" has the mark at 1 and size 5 = 1 +
    // 4, so it passes; "0.500" and "1.20" do not.
    return at >= 1 && at <= 3 && text.front() != '0' && text.size() == at + 4 &&
           digits(text.substr(0, at)) && digits(text.substr(at + 1));
}

std::string WithMark(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

} // namespace

void DecimalMarks::Uses::Note(std::string_view numberText, double numberValue, int atRow,
                              int atColumn, std::string_view columnLabel) {
    // The count rises on every call, but only the first call stores the place and text. They are
    // copied into strings because Settle needs them long after the cell's views may have gone.
    if (count++ == 0) {
        row = atRow;
        column = atColumn;
        label = columnLabel;
        text = numberText;
        value = numberValue;
    }
}

bool DecimalMarks::Uses::Before(const Uses& other) const {
    return row != other.row ? row < other.row : column < other.column;
}

std::optional<double> DecimalMarks::Read(std::string_view text, int row, int column,
                                         std::string_view label) {
    // Both marks counted in one pass: a number's text is short, and a search per mark is a call.
    std::size_t commas = 0;
    bool point = false;
    for (const char c : text) {
        if (c == ',') {
            ++commas;
        } else if (c == '.') {
            point = true;
        }
    }
    // A whole number such as "12" carries no mark and is tallied on neither side, so it never
    // sways the outcome.
    if (commas == 0) {
        const std::optional<double> value = ParseNumber(text);
        if (value && point) {
            points_.Note(text, *value, row, column, label);
        }
        return value;
    }
    // "1.200,5" and "1,200,300" are no numbers here: no mark could be taken as the decimal one
    // without guessing.
    if (point || commas > 1) {
        return std::nullopt;
    }
    const std::optional<double> value = ParseNumber(WithMark(std::string(text), ',', '.'));
    if (value) {
        commas_.Note(text, *value, row, column, label);
    }
    return value;
}

std::string DecimalMarks::MixedMarks(const Uses& fewer, char mark) {
    const char other = mark == '.' ? ',' : '.';
    std::string message = fewer.label + ": \"" + Shown(fewer.text) + "\": " +
                          (mark == '.' ? "punto in un file con la virgola decimale: "
                                       : "virgola in un file con il punto decimale: ");
    // For "1.200" the value is 1.2, the decimal reading; dropping the mark below gives the other
    // reading, 1200, and the message offers both.
    const std::string asDecimal = WithMark(FormatNumber(fewer.value), '.', other);
    if (LooksLikeThousands(fewer.text, mark)) {
        std::string whole = fewer.text;
        whole.erase(std::remove(whole.begin(), whole.end(), mark), whole.end());
        return message + asDecimal + " oppure " + whole + "?";
    }
    return message + "scrivere " + WithMark(fewer.text, mark, other);
}

char DecimalMarks::Settle(FaultList& faults) const {
    if (separator_ != ';') {
        if (commas_.count > 0) {
            faults.Add(commas_.row, commas_.column,
                       commas_.label + ": \"" + Shown(commas_.text) +
                           "\": con la virgola come separatore delle celle i decimali vanno "
                           "scritti col punto, e questo file ha " +
                           (commas_.count == 1 ? std::string("un numero")
                                               : std::to_string(commas_.count) + " numeri") +
                           " con la virgola decimale fra virgolette: salvarlo col punto e "
                           "virgola come separatore, oppure coi decimali col punto");
        }
        return '.';
    }
    // With at most one mark in use nothing conflicts; a file without any marked number gets the
    // comma.
    if (points_.count == 0 || commas_.count == 0) {
        return points_.count > 0 ? '.' : ',';
    }
    // The fewer kind is the odd one out; of two alike, the one met later.
    const bool pointsFewer =
        points_.count != commas_.count ? points_.count < commas_.count : commas_.Before(points_);
    // With 3 points and 10 commas the points are refused. At 2 each, with the first comma on row 4
    // and the first point on row 7, the points are refused again.
    const Uses& fewer = pointsFewer ? points_ : commas_;
    faults.Add(fewer.row, fewer.column, MixedMarks(fewer, pointsFewer ? '.' : ','));
    return pointsFewer ? ',' : '.';
}

} // namespace orv::model
