// Correctly rounded digits of a number without std::to_chars, which is exact but slow: the value
// is scaled by an exact power of ten in one rounded operation, and the result is taken only when
// that rounding cannot have moved it across a rounding boundary; otherwise std::to_chars gives
// the very same text. Inline, for the cells of the large reports.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "model/digit_pairs.h"

namespace orv::solver {

inline constexpr int kSignificantDigits = 6;

// A value scaled by an exact power of ten in one rounded operation is off by at most 1.2e-10
// (half an ulp below 10^6); a fraction this close to one half is left to std::to_chars.
inline constexpr double kUnsureFraction = 1e-6;

// 10^0 .. 10^22: exact in a double.
inline constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kLargestPower = 22;

// The six digits of 0..999999, with leading zeros.
inline void PutSixDigits(char* at, std::uint32_t digits) {
    const std::uint32_t low = digits % 10000;
    model::PutDigitPair(at, digits / 10000);
    model::PutDigitPair(at + 2, low / 100);
    model::PutDigitPair(at + 4, low % 100);
}

// a * 10^p rounded once; 10^|p| must be exact.
inline double Scaled(double a, int p) {
    return p >= 0 ? a * kPowers[p] : a / kPowers[-p];
}

// The six significant digits (100000..999999) and the decimal exponent of a value.
struct SixDigitForm {
    std::uint32_t digits;
    int exponent;
};

// The six digit form of a non-zero positive value, correctly rounded; none when the fast path
// cannot be sure. Returned in registers, not through memory.
inline std::optional<SixDigitForm> SixDigits(double a) {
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
inline constexpr int kTabledExponent = 99;
static_assert(kLargestPower + kSignificantDigits <= kTabledExponent);
inline constexpr auto kExponents = [] {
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
inline char* PutExponent(char* at, int exponent) {
    std::memcpy(at, kExponents.data() + 4 * (exponent + kTabledExponent), 4);
    return at + 4;
}

} // namespace orv::solver
