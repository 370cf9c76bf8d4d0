#include "solver/reports/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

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
// The computed scaled value is off by at most 1.2e-10 (half an ulp below 10^6); a fraction
// this close to one half is left to std::to_chars.
constexpr double kUnsure = 1e-6;

// a * 10^p rounded once, or false when 10^|p| is not exact.
bool Scale(double a, int p, double& scaled) {
    if (p > kLargestPower || -p > kLargestPower) {
        return false;
    }
    scaled = p >= 0 ? a * kPowers[p] : a / kPowers[-p];
    return true;
}

// The six significant digits (100000..999999) and the decimal exponent of a finite, non-zero,
// positive value, correctly rounded; false when the fast path cannot be sure.
bool SixDigits(double a, std::uint32_t& digits, int& exponent) {
    // First guess from the binary exponent (log10 2 ~ 78913 / 2^18), corrected below.
    int binary = 0;
    std::frexp(a, &binary);
    int e = (binary - 1) * 78913 >> 18;
    double scaled = 0.0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!Scale(a, kSignificantDigits - 1 - e, scaled)) {
            return false;
        }
        if (scaled < 1e5) {
            --e;
        } else if (scaled >= 1e6) {
            ++e;
        } else {
            break;
        }
    }
    if (!(scaled >= 1e5 && scaled < 1e6)) {
        return false;
    }
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::abs(fraction - 0.5) < kUnsure) {
        return false;
    }
    digits = static_cast<std::uint32_t>(whole) + (fraction > 0.5 ? 1 : 0);
    if (digits == 1000000) {
        digits = 100000;
        ++e;
    }
    exponent = e;
    return true;
}

// Writes "e+05" at `at`; returns the end.
char* PutExponent(char* at, int exponent) {
    *at++ = 'e';
    *at++ = exponent < 0 ? '-' : '+';
    const int e = std::abs(exponent);
    if (e >= 100) {
        *at++ = static_cast<char>('0' + e / 100);
    }
    *at++ = static_cast<char>('0' + e / 10 % 10);
    *at++ = static_cast<char>('0' + e % 10);
    return at;
}

void PutDigits(char* text, std::uint32_t digits) {
    for (int k = 5; k >= 0; --k) {
        text[k] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
}

void AppendSlow(std::string& out, double value, std::chars_format format, int precision,
                char decimalMark) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    const std::size_t start = out.size();
    out.append(buffer, result.ptr);
    if (decimalMark != '.') {
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '.', decimalMark);
    }
}

} // namespace

void AppendScientific(std::string& out, double value, char decimalMark) {
    if (value == 0.0) { // without the sign of a negative zero
        out.append(1, '0').append(1, decimalMark).append("00000e+00");
        return;
    }
    std::uint32_t digits = 0;
    int exponent = 0;
    if (!std::isfinite(value) || !SixDigits(std::abs(value), digits, exponent)) {
        AppendSlow(out, value, std::chars_format::scientific, kSignificantDigits - 1, decimalMark);
        return;
    }
    char text[16];
    char* at = text;
    if (value < 0.0) {
        *at++ = '-';
    }
    PutDigits(at + 1, digits);
    at[0] = at[1];
    at[1] = decimalMark;
    at = PutExponent(at + 7, exponent);
    out.append(text, at);
}

void AppendShort(std::string& out, double value, char decimalMark) {
    if (value == 0.0) {
        out += '0';
        return;
    }
    std::uint32_t digits = 0;
    int exponent = 0;
    if (!std::isfinite(value) || !SixDigits(std::abs(value), digits, exponent)) {
        AppendSlow(out, value, std::chars_format::general, kSignificantDigits, decimalMark);
        return;
    }
    char text[6];
    PutDigits(text, digits);
    int used = 6; // trailing zeros go, as in the general format
    while (used > 1 && text[used - 1] == '0') {
        --used;
    }
    char buffer[24];
    char* at = buffer;
    if (value < 0.0) {
        *at++ = '-';
    }
    if (exponent < -4 || exponent >= kSignificantDigits) {
        *at++ = text[0];
        if (used > 1) {
            *at++ = decimalMark;
            at = std::copy(text + 1, text + used, at);
        }
        at = PutExponent(at, exponent);
    } else if (exponent < 0) {
        *at++ = '0';
        *at++ = decimalMark;
        at = std::fill_n(at, -exponent - 1, '0');
        at = std::copy(text, text + used, at);
    } else {
        const int whole = exponent + 1;
        at = std::copy(text, text + whole, at);
        if (used > whole) {
            *at++ = decimalMark;
            at = std::copy(text + whole, text + used, at);
        }
    }
    out.append(buffer, at);
}

void AppendFixed1(std::string& out, double value) {
    const double a = std::abs(value);
    // Below 10^8 the scaled value is off by less than 2e-8.
    const double scaled = a * 10.0;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (!(a < 1e8) || std::abs(fraction - 0.5) < kUnsure) {
        AppendSlow(out, value, std::chars_format::fixed, 1, '.');
        return;
    }
    const auto tenths = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    if (std::signbit(value)) {
        out += '-';
    }
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, tenths / 10);
    out.append(buffer, result.ptr);
    out += '.';
    out += static_cast<char>('0' + tenths % 10);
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

void NoiseFloor::See(double value) {
    largest_ = std::max(largest_, std::abs(value));
}

double NoiseFloor::Clean(double value) const {
    return std::abs(value) <= kNoiseFraction * largest_ ? 0.0 : value;
}

} // namespace orv::solver
