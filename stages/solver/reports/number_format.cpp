/*
 * Writes doubles as text by a fast path of integer digits, with std::to_chars behind it for what
 * that path cannot settle. Short takes six digits and an exponent from SixDigits; Fixed1 and
 * FixedFormat scale the value to a count of last decimals and split it around the mark. Both paths
 * must print alike, so a change of layout concerns both. The string forms fill a local buffer
 * first, since the Put functions may write past the end they return.
 */
#include "solver/reports/number_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

#include "model/digit_pairs.h"

namespace orv::solver {

namespace {

char* PutSlow(char* at, char* end, double value, std::chars_format format, int precision,
              char decimalMark) {
    // std::to_chars writes a point whatever the locale, so another mark is put in afterwards.
    char* const stop = std::to_chars(at, end, value, format, precision).ptr;
    if (decimalMark != '.') {
        std::replace(at, stop, '.', decimalMark);
    }
    return stop;
}

} // namespace

char* PutScientificExactly(char* at, double value, char decimalMark) {
    // The precision counts digits after the point here, but all significant digits in the general
    // format that PutShort asks for.
    return PutSlow(at, at + kNumberRoom, value, std::chars_format::scientific,
                   kSignificantDigits - 1, decimalMark);
}

char* PutShort(char* at, double value, char decimalMark) {
    if (value == 0.0) {
        *at = '0';
        return at + 1;
    }
    const std::optional<SixDigitForm> form = SixDigits(std::abs(value));
    if (!form) {
        return PutSlow(at, at + kNumberRoom, value, std::chars_format::general, kSignificantDigits,
                       decimalMark);
    }
    std::uint32_t digits = form->digits;
    const int exponent = form->exponent;
    // Trailing zeros go, as in the general format: at most five, taken three, two and one at a
    // time.
    int used = 6;
    // 250000 becomes 250, is not divisible by 100, then becomes 25, so used drops from 6 to 2.
    // Four zeros go as 3 + 1, five as 3 + 2.
    for (const std::uint32_t step : {1000u, 100u, 10u}) {
        if (digits % step == 0) {
            digits /= step;
            used -= step == 1000 ? 3 : step == 100 ? 2 : 1;
        }
    }
    *at = '-';
    // The minus stays only if `at` moves past it; otherwise the first character of the number
    // overwrites it.
    at += value < 0.0 ? 1 : 0;
    if (exponent < -4 || exponent >= kSignificantDigits) {
        char* const end = at + used + (used > 1 ? 1 : 0);
        if (used > 1) {
            // The call also removes the digits it writes from `digits`, leaving the leading one
            // for at[0]: 125 writes 25 and leaves 1.
            model::PutLastDigitsBefore(end, digits, used - 1);
            at[1] = decimalMark;
        }
        at[0] = static_cast<char>('0' + digits);
        return PutExponent(end, exponent);
    }
    if (exponent < 0) {
        at[0] = '0';
        at[1] = decimalMark;
        // The exponent is at least -4, so at most three of these zeros are kept. For 0.00012,
        // digits 12 and exponent -4 put the end at + 7.
        std::memset(at + 2, '0', 4);
        char* const end = at + 1 - exponent + used; // "0.", -exponent - 1 zeros, the digits
        model::PutLastDigitsBefore(end, digits, used);
        return end;
    }
    const int whole = exponent + 1;
    if (used <= whole) {
        std::memset(at, '0', kSignificantDigits);
        model::PutLastDigitsBefore(at + used, digits, used);
        return at + whole;
    }
    // 12.5 has digits 125 and two whole places: the 5 goes last, then the mark, then the remaining
    // 12 before it.
    char* const end = at + used + 1;
    char* const mark = model::PutLastDigitsBefore(end, digits, used - whole) - 1;
    *mark = decimalMark;
    model::PutLastDigitsBefore(mark, digits, whole);
    return end;
}

char* PutPlain(char* at, double value) {
    const double a = std::abs(value);
    // Negated so that a NaN goes to PutShort as well.
    if (!(a >= 1e6 && a < 1e15)) {
        return PutShort(at, value);
    }
    // Six significant digits, all in the whole part: the rest of it zeros.
    char text[kNumberRoom];
    char* const end = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific,
                                    kSignificantDigits - 1)
                          .ptr;
    int exponent = 0;
    // 31476000 gives "3.14760e+07": digits 314760, then 7 + 1 - 6 = 2 zeros. The exponent read is
    // that of the rounded value.
    std::from_chars(text + kSignificantDigits + 3, end, exponent); // after "d.ddddde+"
    if (value < 0.0) {
        *at++ = '-';
    }
    *at++ = text[0];
    at = std::copy(text + 2, text + kSignificantDigits + 1, at);
    return std::fill_n(at, exponent + 1 - kSignificantDigits, '0');
}

std::string Plain(double value) {
    char text[kNumberRoom];
    return std::string(text, PutPlain(text, value));
}

void AppendScientific(std::string& out, double value, char decimalMark) {
    char text[kNumberRoom];
    out.append(text, static_cast<std::size_t>(PutScientific(text, value, decimalMark) - text));
}

void AppendShort(std::string& out, double value, char decimalMark) {
    char text[kNumberRoom];
    out.append(text, static_cast<std::size_t>(PutShort(text, value, decimalMark) - text));
}

char* PutFixed1(char* at, double value) {
    const double a = std::abs(value);
    // Below 10^8 the scaled value is off by less than 2e-8, and its whole part fits.
    const double scaled = a * 10.0;
    // A NaN or a larger value is kept from the conversion, which is undefined outside the
    // integer's range, and goes to PutSlow below.
    const std::uint32_t whole = a < 1e8 ? static_cast<std::uint32_t>(scaled) : 0;
    const double fraction = scaled - whole;
    if (!(a < 1e8) || std::abs(fraction - 0.5) < kUnsureFraction) {
        return PutSlow(at, at + kFixed1Room, value, std::chars_format::fixed, 1, '.');
    }
    std::uint32_t tenths = whole + (fraction > 0.5 ? 1 : 0);
    *at = '-';
    // Unlike a comparison with zero, signbit also sees -0.0, which std::to_chars prints with its
    // sign.
    at += std::signbit(value) ? 1 : 0;
    // The whole part, at least a zero, the point and the tenth.
    char* const end = at + std::max(model::DigitCount(tenths), 2) + 1;
    char* const point = model::PutLastDigitsBefore(end, tenths, 1) - 1;
    *point = '.';
    model::PutDigitsBefore(point, tenths);
    return end;
}

void AppendFixed1(std::string& out, double value) {
    char text[kFixed1Room];
    out.append(text, static_cast<std::size_t>(PutFixed1(text, value) - text));
}

FixedFormat::FixedFormat(double largest, int significant) {
    const double a = std::abs(largest);
    if (!std::isfinite(a) || a >= kLargestFixed) {
        scientific_ = true;
        // Zero times infinity is a NaN, which Units declines as it does infinity, so zeros take
        // the scientific form too.
        scale_ = HUGE_VAL;
        return;
    }
    if (a == 0.0) {
        return;
    }
    // The decimal exponent of the largest value as it prints, rounded to `significant` digits.
    char text[kNumberRoom + 8];
    char* const end =
        std::to_chars(text, text + sizeof text, a, std::chars_format::scientific, significant - 1)
            .ptr;
    const char* const mark = std::find(text, end, 'e');
    int exponent = 0;
    std::from_chars(mark + 1 + (mark[1] == '+' ? 1 : 0), end, exponent);
    // 12.345 to five digits has exponent 1 and gets 5 - 1 - 1 = 3 decimals; 9.996 to three rounds
    // to 1.00e+01 and gets one, printing as 10.0.
    decimals_ = std::max(0, significant - 1 - exponent);
    scientific_ = decimals_ > kMostDecimals;
    scale_ = scientific_ ? HUGE_VAL : kPowers[decimals_];
}

char* FixedFormat::Put(char* at, double value, char decimalMark) const {
    std::uint32_t units = 0;
    if (Units(value, units)) {
        *at = '-';
        at += value < 0.0 && units != 0 ? 1 : 0;
        char* const end =
            at + std::max(model::DigitCount(units), decimals_ + 1) + (decimals_ > 0 ? 1 : 0);
        PutUnitsBefore(end, units, decimalMark);
        return end;
    }
    if (scientific_ || !(std::abs(value) < kLargestFixed)) {
        return PutScientific(at, value, decimalMark);
    }
    char text[64];
    char* const end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals_).ptr;
    const char* start = text;
    // A negative value that rounded to nothing but zeros loses its sign, as on the fast path. The
    // test expects a point, so the mark is replaced afterwards.
    if (text[0] == '-' && std::all_of(text + 1, end, [](char c) { return c == '0' || c == '.'; })) {
        ++start;
    }
    char* const stop = std::copy(start, static_cast<const char*>(end), at);
    std::replace(at, stop, '.', decimalMark);
    return stop;
}

std::string FixedFormat::Text(double value, char decimalMark) const {
    char text[kNumberRoom];
    return std::string(text, Put(text, value, decimalMark));
}

std::string Scientific(double value, char decimalMark) {
    std::string text;
    AppendScientific(text, value, decimalMark);
    return text;
}

std::string Short(double value, char decimalMark) {
    std::string text;
    AppendShort(text, value, decimalMark);
    return text;
}

std::string Fixed1(double value) {
    std::string text;
    AppendFixed1(text, value);
    return text;
}

} // namespace orv::solver
