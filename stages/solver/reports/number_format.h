// Numbers as the reports print them: six significant digits in scientific form, the same text
// on every platform (no locale, no C library formatting), and values that are only rounding
// noise of a zero, next to the largest value of their kind, printed as zero.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "model/digit_pairs.h"
#include "solver/reports/scaled_digits.h"

namespace orv::solver {

// "-1.23457e-03"; decimalMark replaces the point.
std::string Scientific(double value, char decimalMark = '.');
// A distance or a small count: the shortest form with six significant digits ("2.5", "0.125").
std::string Short(double value, char decimalMark = '.');
// A datum as the user gave it: Short, but in fixed notation up to 10^15 ("31476000").
std::string Plain(double value);
// A drawing coordinate with one decimal ("12.5").
std::string Fixed1(double value);

// The same texts appended to `out`, for reports of millions of numbers.
void AppendScientific(std::string& out, double value, char decimalMark = '.');
void AppendShort(std::string& out, double value, char decimalMark = '.');
void AppendFixed1(std::string& out, double value);

// The same texts written at `at`, which has room for kNumberRoom characters (kFixed1Room for
// Fixed1, whose largest values have hundreds of digits); return the end. They may overwrite the
// room after the end up to kNumberRoom. For cells that are laid out before they are appended.
inline constexpr int kNumberRoom = 16;
inline constexpr int kFixed1Room = 320;
inline char* PutScientific(char* at, double value, char decimalMark = '.');
char* PutShort(char* at, double value, char decimalMark = '.');
char* PutPlain(char* at, double value);
char* PutFixed1(char* at, double value);

// Numbers of one kind in fixed notation, with as many decimals as give the largest of them
// `significant` digits ("12.345", "0.0012345"), so that a column reads at a glance. Magnitudes
// fixed notation cannot show in a column of a report (from 1e9 up, or more than kMostDecimals
// decimals) keep the scientific form. A value that rounds to zero prints without a sign.
class FixedFormat {
  public:
    static constexpr int kMostDecimals = 9;
    static constexpr double kLargestFixed = 1e9;

    FixedFormat(double largest, int significant);
    // At most kNumberRoom characters.
    char* Put(char* at, double value, char decimalMark = '.') const;
    std::string Text(double value, char decimalMark = '.') const;
    // Put's text written leftwards so as to end at `end`, for cells aligned to the right without
    // a copy; returns its start. It writes within the kFixedWidth characters before `end`. Null,
    // having written nothing, where Put takes the scientific form or std::to_chars.
    static constexpr int kFixedWidth = 12; // a sign, a zero, the mark and nine decimals
    char* PutBefore(char* end, double value, char decimalMark = '.') const;

  private:
    // The value in units of the last decimal, correctly rounded; false where the fast path
    // cannot give them.
    bool Units(double value, std::uint32_t& units) const;
    // The digits and the mark of `units`, leftwards from `end`; returns the first.
    char* PutUnitsBefore(char* end, std::uint32_t units, char decimalMark) const;

    bool scientific_ = false;
    int decimals_ = 0;
    // 10^decimals_; infinite in the scientific form, which Units then declines.
    double scale_ = 1.0;
};

// Inline: the cells of the text report's tables take this path, and keep no registers of a
// call for it.
inline bool FixedFormat::Units(double value, std::uint32_t& units) const {
    // The value in units of the last decimal, rounded once: exact to 1.2e-10 below 10^6, so the
    // rounding is the correct one unless the fraction is that close to one half, which is left
    // to std::to_chars, as are the larger values of a column used for others than its own, NaNs
    // and the scientific form (whose scale is infinite).
    const double scaled = std::abs(value) * scale_;
    if (!(scaled < 1e6)) {
        return false;
    }
    const auto whole = static_cast<std::uint32_t>(scaled);
    const double fraction = scaled - whole;
    if (std::abs(fraction - 0.5) < kUnsureFraction) {
        return false;
    }
    units = whole + (fraction > 0.5 ? 1 : 0);
    return true;
}

inline char* FixedFormat::PutUnitsBefore(char* end, std::uint32_t units, char decimalMark) const {
    char* digit = end;
    if (decimals_ > 0) {
        digit = model::PutLastDigitsBefore(end, units, decimals_) - 1;
        *digit = decimalMark;
    }
    // The whole part, at least a zero.
    return model::PutDigitsBefore(digit, units);
}

inline char* FixedFormat::PutBefore(char* end, double value, char decimalMark) const {
    std::uint32_t units = 0;
    if (!Units(value, units)) {
        return nullptr;
    }
    const bool negative = value < 0.0 && units != 0;
    char* const first = PutUnitsBefore(end, units, decimalMark);
    // The character before the digits is kept unless it takes the sign: no branch either way.
    char* const sign = first - 1;
    *sign = negative ? '-' : *sign;
    return negative ? sign : first;
}

// PutScientific's text where the six digit form is sure of it: its end, or null (with `at`'s
// room written over) where std::to_chars is left to give it. Inline, so that the spreadsheet's
// cells take this path with no call.
inline char* PutScientificIfSure(char* at, double value, char decimalMark) {
    if (value == 0.0) { // without the sign of a negative zero
        at[0] = '0';
        at[1] = decimalMark;
        std::memcpy(at + 2, "00000e+00", 9);
        return at + 11;
    }
    const std::optional<SixDigitForm> form = SixDigits(std::abs(value));
    if (!form) {
        return nullptr;
    }
    *at = '-';
    at += value < 0.0 ? 1 : 0;
    PutSixDigits(at + 1, form->digits);
    at[0] = at[1];
    at[1] = decimalMark;
    return PutExponent(at + 7, form->exponent);
}

// PutScientific by std::to_chars.
char* PutScientificExactly(char* at, double value, char decimalMark);

inline char* PutScientific(char* at, double value, char decimalMark) {
    char* const end = PutScientificIfSure(at, value, decimalMark);
    return end != nullptr ? end : PutScientificExactly(at, value, decimalMark);
}

// Values below this fraction of the largest of their kind print as zero.
inline constexpr double kNoiseFraction = 1e-12;

class NoiseFloor {
  public:
    void See(double value) { largest_ = std::max(largest_, std::abs(value)); }
    double Clean(double value) const {
        return std::abs(value) <= kNoiseFraction * largest_ ? 0.0 : value;
    }
    double Largest() const { return largest_; }

  private:
    double largest_ = 0.0;
};

} // namespace orv::solver
