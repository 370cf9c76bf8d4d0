#include "solver/reports/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

#include "model/digit_pairs.h"

namespace orv::solver {

namespace {

// The correctly rounded digits come from std::to_chars, which is exact but slow; the fast path
// below scales by an exact power of ten in one rounded operation and takes its result only when
// that rounding cannot have moved the value across a rounding boundary, so both give the very
// same text.

// 10^0 .. 10^22: exact in a double.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestPower = 22;

// The six digits of 0..999999, with leading zeros.
void PutDigits(char* at, std::uint32_t digits) {
    const std::uint32_t low = digits % 10000;
    model::PutDigitPair(at, digits / 10000);
    model::PutDigitPair(at + 2, low / 100);
    model::PutDigitPair(at + 4, low % 100);
}

// a * 10^p rounded once; 10^|p| must be exact.
double Scaled(double a, int p) {
    return p >= 0 ? a * kPowers[p] : a / kPowers[-p];
}

// The six significant digits (100000..999999) and the decimal exponent of a value.
struct SixDigitForm {
    std::uint32_t digits;
    int exponent;
};

// The six digit form of a non-zero positive value, correctly rounded; none when the fast path
// cannot be sure. Returned in registers, not through memory.
std::optional<SixDigitForm> SixDigits(double a) {
    // floor(binary log10 2) (log10 2 ~ 78913 / 2^18) is the decimal exponent or one less. Values
    // so small that they have no binary exponent of their own, and infinities and NaNs, are far
    // beyond the exact powers.
    const int binary = static_cast<int>(std::bit_cast<std::uint64_t>(a) >> 52) - 1023;
    if (binary < -1022) {
        return std::nullopt;
    }
    int e = binary * 78913 >> 18;
    int p = kSignificantDigits - 1 - e;
    if (p > kLargestPower || -p > kLargestPower) {
        return std::nullopt;
    }
    double scaled = Scaled(a, p);
    if (scaled >= 1e6) {
        ++e;
        if (--p < -kLargestPower) {
            return std::nullopt;
        }
        scaled = Scaled(a, p);
    }
    if (!(scaled >= 1e5 && scaled < 1e6)) {
        return std::nullopt;
    }
    // Truncation is the floor of a positive value, and the fraction is exact.
    const auto whole = static_cast<std::uint32_t>(scaled);
    const double fraction = scaled - whole;
    if (std::abs(fraction - 0.5) < kUnsureFraction) {
        return std::nullopt;
    }
    const std::uint32_t digits = whole + (fraction > 0.5 ? 1 : 0);
    if (digits == 1000000) {
        return SixDigitForm{100000, e + 1};
    }
    return SixDigitForm{digits, e};
}

// "e-99" .. "e+99", four characters each. The fast paths scale by exact powers of ten only, so
// their exponents are two digits at most.
constexpr int kTabledExponent = 99;
static_assert(kLargestPower + kSignificantDigits <= kTabledExponent);
constexpr auto kExponents = [] {
    std::array<char, 4 * (2 * kTabledExponent + 1)> texts{};
    for (int e = -kTabledExponent; e <= kTabledExponent; ++e) {
        char* const text = texts.data() + 4 * (e + kTabledExponent);
        const int magnitude = e < 0 ? -e : e;
        text[0] = 'e';
        text[1] = e < 0 ? '-' : '+';
        text[2] = static_cast<char>('0' + magnitude / 10);
        text[3] = static_cast<char>('0' + magnitude % 10);
    }
    return texts;
}();

// Writes "e+05" at `at`; returns the end.
char* PutExponent(char* at, int exponent) {
    std::memcpy(at, kExponents.data() + 4 * (exponent + kTabledExponent), 4);
    return at + 4;
}

char* PutSlow(char* at, char* end, double value, std::chars_format format, int precision,
              char decimalMark) {
    char* const stop = std::to_chars(at, end, value, format, precision).ptr;
    if (decimalMark != '.') {
        std::replace(at, stop, '.', decimalMark);
    }
    return stop;
}

} // namespace

char* PutScientific(char* at, double value, char decimalMark) {
    if (value == 0.0) { // without the sign of a negative zero
        at[0] = '0';
        at[1] = decimalMark;
        std::memcpy(at + 2, "00000e+00", 9);
        return at + 11;
    }
    const std::optional<SixDigitForm> form = SixDigits(std::abs(value));
    if (!form) {
        return PutSlow(at, at + kNumberRoom, value, std::chars_format::scientific,
                       kSignificantDigits - 1, decimalMark);
    }
    *at = '-';
    at += value < 0.0 ? 1 : 0;
    PutDigits(at + 1, form->digits);
    at[0] = at[1];
    at[1] = decimalMark;
    return PutExponent(at + 7, form->exponent);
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
    for (const std::uint32_t step : {1000u, 100u, 10u}) {
        if (digits % step == 0) {
            digits /= step;
            used -= step == 1000 ? 3 : step == 100 ? 2 : 1;
        }
    }
    *at = '-';
    at += value < 0.0 ? 1 : 0;
    if (exponent < -4 || exponent >= kSignificantDigits) {
        char* const end = at + used + (used > 1 ? 1 : 0);
        if (used > 1) {
            model::PutLastDigitsBefore(end, digits, used - 1);
            at[1] = decimalMark;
        }
        at[0] = static_cast<char>('0' + digits);
        return PutExponent(end, exponent);
    }
    if (exponent < 0) {
        at[0] = '0';
        at[1] = decimalMark;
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
    char* const end = at + used + 1;
    char* const mark = model::PutLastDigitsBefore(end, digits, used - whole) - 1;
    *mark = decimalMark;
    model::PutLastDigitsBefore(mark, digits, whole);
    return end;
}

char* PutPlain(char* at, double value) {
    const double a = std::abs(value);
    if (!(a >= 1e6 && a < 1e15)) {
        return PutShort(at, value);
    }
    // Six significant digits, all in the whole part: the rest of it zeros.
    char text[kNumberRoom];
    char* const end = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific,
                                    kSignificantDigits - 1)
                          .ptr;
    int exponent = 0;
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
    const std::uint32_t whole = a < 1e8 ? static_cast<std::uint32_t>(scaled) : 0;
    const double fraction = scaled - whole;
    if (!(a < 1e8) || std::abs(fraction - 0.5) < kUnsureFraction) {
        return PutSlow(at, at + kFixed1Room, value, std::chars_format::fixed, 1, '.');
    }
    std::uint32_t tenths = whole + (fraction > 0.5 ? 1 : 0);
    *at = '-';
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
