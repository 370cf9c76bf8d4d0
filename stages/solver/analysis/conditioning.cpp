/*
 * Turns the condition estimate of a solved system into words for the user. ConditionWarning
 * returns text and lets the results stand, while RefuseIllConditioned throws, so the higher
 * threshold stops the run. Both thresholds are strict: an estimate equal to the limit passes.
 */
#include "solver/analysis/conditioning.h"

#include <charconv>
#include <cmath>

#include "solver/analysis/frame.h"

namespace orv::solver {

namespace {

// The significant digits left: those of the relative error the condition makes of a double's
// rounding, 2^-53. Counted by products, which every platform rounds alike.
int ReliableDigits(double condition) {
    int digits = 0;
    // With condition 1e12 the error starts near 1.1e-4 and can grow tenfold three times before
    // passing 1, so 3 digits are left. An infinite condition gives 0.
    for (double error = condition * 0x1p-53; error * 10.0 <= 1.0; error *= 10.0) {
        ++digits;
    }
    return digits;
}

// "1.2e+12" on every platform.
std::string Estimate(double condition) {
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, condition, std::chars_format::scientific, 1);
    // to_chars writes no terminating zero, so the string must end at end.ptr.
    return std::string(text, end.ptr);
}

} // namespace

std::string ConditionWarning(double condition) {
    if (!(condition > kConditionWarned)) {
        return "";
    }
    return "ATTENZIONE: modello mal condizionato, condizionamento stimato " + Estimate(condition) +
           ":\nsolo circa " + std::to_string(ReliableDigits(condition)) +
           " cifre significative dei risultati sono esatte.";
}

void RefuseIllConditioned(double condition) {
    if (!(condition > kConditionRefused)) {
        return;
    }
    // An infinite estimate has no digits to print, so it is worded as a pivot that is not
    // positive.
    const std::string estimate = std::isfinite(condition)
                                     ? "condizionamento stimato " + Estimate(condition)
                                     : "un pivot non positivo";
    throw ModelError("il modello e' numericamente mal condizionato (" + estimate +
                     "):\nla soluzione non avrebbe cifre significative affidabili.\n"
                     "Rigidezze molto diverse si incontrano in un nodo: per un'asta rigida "
                     "basta un modulo E\n1e3-1e4 volte quello delle aste vicine.");
}

} // namespace orv::solver
