// Numbers as the reports print them: six significant digits in scientific form, the same text
// on every platform (no locale, no C library formatting), and values that are only rounding
// noise of a zero, next to the largest value of their kind, printed as zero.
#pragma once

#include <string>

namespace orv::solver {

inline constexpr int kSignificantDigits = 6;

// "-1.23457e-03"; decimalMark replaces the point.
std::string Scientific(double value, char decimalMark = '.');
// A distance or a small count: the shortest form with six significant digits ("2.5", "0.125").
std::string Short(double value, char decimalMark = '.');
// A drawing coordinate with one decimal ("12.5").
std::string Fixed1(double value);

// The same texts appended to `out`, for reports of millions of numbers.
void AppendScientific(std::string& out, double value, char decimalMark = '.');
void AppendShort(std::string& out, double value, char decimalMark = '.');
void AppendFixed1(std::string& out, double value);

// Values below this fraction of the largest of their kind print as zero.
inline constexpr double kNoiseFraction = 1e-12;

class NoiseFloor {
  public:
    void See(double value);
    double Clean(double value) const;

  private:
    double largest_ = 0.0;
};

} // namespace orv::solver
