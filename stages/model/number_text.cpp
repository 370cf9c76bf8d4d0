#include "model/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "model/digit_pairs.h"

namespace orv::model {

namespace {

// Most numbers of a model are short decimals ("3.2", "-18", "0.125"), whose shortest form is
// found far faster than std::to_chars finds it, which works for every double.

// 10^0 .. 10^15: exact in a double.
constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMostDecimals = 15;
// Below this, multiples of 10^-p that round to one double are ten times farther apart than
// the double's neighbours, so the first p that gives one gives the one shortest form.
constexpr double kDigitsBelow = 1e14;

// The shortest form of a finite, non-zero value that is a whole number of 10^-p for some p up
// to kMostDecimals, written at `at` as std::to_chars writes it: fixed or scientific, whichever
// is shorter, fixed when both are as long. Null for other values.
char* PutShortDecimal(char* at, double value) {
    const double a = std::abs(value);
    std::uint64_t digits = 0;
    int decimals = 0; // value = digits * 10^-decimals
    for (;; ++decimals) {
        if (decimals > kMostDecimals) {
            return nullptr;
        }
        const double scaled = a * kPowers[decimals];
        if (!(scaled < kDigitsBelow)) {
            return nullptr;
        }
        digits = static_cast<std::uint64_t>(scaled + 0.5);
        if (static_cast<double>(digits) / kPowers[decimals] == a) {
            break;
        }
    }
    while (digits % 10 == 0) { // a whole number ending in zeros
        digits /= 10;
        --decimals;
    }
    int count = 1; // of digits
    for (std::uint64_t rest = digits; rest >= 10; rest /= 10) {
        ++count;
    }
    const int exponent = count - 1 - decimals; // of the first digit
    const int scientific = count + (count > 1 ? 1 : 0) + 4;
    const int fixed = exponent < 0    ? count + 1 - exponent
                      : decimals <= 0 ? exponent + 1
                                      : count + 1;
    if (value < 0.0) {
        *at++ = '-';
    }
    // The digits go in place, from the last one leftwards.
    if (fixed <= scientific) {
        if (exponent < 0) {
            *at++ = '0';
            *at++ = '.';
            at = std::fill_n(at, -exponent - 1, '0');
            PutLastDigitsBefore(at + count, digits, count);
            return at + count;
        }
        if (decimals <= 0) {
            PutLastDigitsBefore(at + count, digits, count);
            return std::fill_n(at + count, -decimals, '0');
        }
        char* const end = at + count + 1;
        char* const point = PutLastDigitsBefore(end, digits, decimals) - 1;
        *point = '.';
        PutLastDigitsBefore(point, digits, count - decimals);
        return end;
    }
    if (count > 1) {
        char* const end = at + count + 1;
        char* const point = PutLastDigitsBefore(end, digits, count - 1) - 1;
        *point = '.';
        *at = static_cast<char>('0' + digits);
        at = end;
    } else {
        *at++ = static_cast<char>('0' + digits);
    }
    *at++ = 'e';
    *at++ = exponent < 0 ? '-' : '+';
    const int e = std::abs(exponent);
    PutDigitPair(at, static_cast<std::uint32_t>(e));
    at += 2;
    return at;
}

// A plain decimal of up to kMostDecimals digits ("-18", "3.2"): its digits as a whole number
// over a power of ten, both exact in a double, so that the one division rounds as
// std::from_chars does, at a fraction of its work. Empty for any other form.
std::optional<double> ParseShortDecimal(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative) {
        text.remove_prefix(1);
    }
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++count;
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point && count > 0) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0 || count > kMostDecimals || (point && decimals == 0)) {
        return std::nullopt;
    }
    const double value = static_cast<double>(digits) / kPowers[decimals];
    return negative ? -value : value;
}

} // namespace

char* PutNumber(char* at, double value) {
    // Zero, as common in a model as any number: "0" or "-0", as std::to_chars writes it.
    if (value == 0.0) {
        if (std::signbit(value)) {
            *at++ = '-';
        }
        *at++ = '0';
        return at;
    }
    char* const end = PutShortDecimal(at, value);
    return end != nullptr ? end : std::to_chars(at, at + kNumberTextRoom, value).ptr;
}

void AppendNumber(std::string& out, double value) {
    char text[kNumberTextRoom];
    out.append(text, static_cast<std::size_t>(PutNumber(text, value) - text));
}

std::string FormatNumber(double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

std::optional<double> ParseNumber(std::string_view text) {
    // from_chars takes no leading "+"; a sign after it ("+-1") stays refused.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    if (const std::optional<double> value = ParseShortDecimal(text)) {
        return value;
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace orv::model
