// Command-line options: the check of every parameter against the declared options, and the
// lookup of one option.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv::app {

inline constexpr std::string_view SErrInvalidOption = "Invalid option at position %d: \"%s\"";
inline constexpr std::string_view SErrNoOptionAllowed =
    "Option at position %d does not allow an argument: %s";
inline constexpr std::string_view SErrOptionNeeded = "Option at position %d needs an argument : %s";

struct OptionSyntax {
    char optionChar = '-';
    bool caseSensitive = true;
};

// Fills a message's %d with `position` and %s with `text`.
std::string FormatOptionError(std::string_view format, int position, std::string_view text);

// `shortOptions`: option letters, each bare, or followed by ":" (value required) or "::" (value
// optional). `longOptions`: names separated by blanks, tabs or line ends, with the same suffixes.
// Returns the empty text when every parameter is acceptable, else the first error's message, or
// with `allErrors` every error's message joined by CR LF.
std::string CheckOptions(const std::vector<std::string>& parameters, std::string_view shortOptions,
                         std::string_view longOptions, bool allErrors, OptionSyntax syntax = {});

// Number (from 1) of the last parameter that names `name`, -1 when none does.
int FindOptionIndex(const std::vector<std::string>& parameters, std::string_view name,
                    OptionSyntax syntax = {});

bool HasOption(const std::vector<std::string>& parameters, char letter, std::string_view name,
               OptionSyntax syntax = {});

} // namespace orv::app
