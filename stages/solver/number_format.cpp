/*
 * Formats doubles through std::to_chars, which ignores the locale, then puts in the wanted decimal
 * mark. NoiseFloor tracks the largest magnitude seen, so all values of a group must be seen before
 * the first is cleaned.
 */
#include "solver/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orv::solver {

namespace {

std::string WithMark(const char* begin, const char* end, char decimalMark) {
    std::string text(begin, end);
    if (decimalMark != '.') {
        std::replace(text.begin(), text.end(), '.', decimalMark);
    }
    return text;
}

} // namespace

std::string Scientific(double value, char decimalMark) {
    char buffer[32];
    // Negative zero also equals 0.0, so it prints unsigned. The precision counts digits after the
    // point, hence one less.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value == 0.0 ? 0.0 : value,
                                      std::chars_format::scientific, kSignificantDigits - 1);
    return WithMark(buffer, result.ptr, decimalMark);
}

std::string Short(double value, char decimalMark) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value == 0.0 ? 0.0 : value,
                                      std::chars_format::general, kSignificantDigits);
    return WithMark(buffer, result.ptr, decimalMark);
}

void NoiseFloor::See(double value) {
    largest_ = std::max(largest_, std::abs(value));
}

double NoiseFloor::Clean(double value) const {
    // At most, not below: with nothing seen the threshold is 0.
    return std::abs(value) <= kNoiseFraction * largest_ ? 0.0 : value;
}

} // namespace orv::solver
