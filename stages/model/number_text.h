// Numbers as text that reads back to the very same double: the shortest decimal form that
// round-trips, independent of the C locale (no decimal comma sneaks in on an Italian system).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::model {

// The shortest text that ParseNumber turns back into exactly `value` ("0.1", "-0", "1e+300").
std::string FormatNumber(double value);

// Appends FormatNumber(value) to `out` without a temporary string.
void AppendNumber(std::string& out, double value);
// Writes FormatNumber(value) at `at`, which has room for kNumberTextRoom characters; returns the
// end.
inline constexpr int kNumberTextRoom = 32; // the longest shortest form of a double has 24
char* PutNumber(char* at, double value);

// The whole of `text` as a number with a decimal point and an optional exponent, an optional
// leading "+" or "-"; nothing before or after. Infinities and NaN are read as such: callers
// that refuse them check std::isfinite. Empty when the text is not such a number or is out of
// the range of a double.
std::optional<double> ParseNumber(std::string_view text);

} // namespace orv::model
