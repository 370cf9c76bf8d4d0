/*
 * Builds the text that shows an error, applying the length limit last.
 */
#include "app/error_text.h"

#include <cstdio>

namespace orv::app {

std::string HexAddress(std::uint64_t address) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llX", static_cast<unsigned long long>(address));
    return digits;
}

std::string ErrorText(std::uint64_t address, std::string_view className, std::string_view message) {
    std::string text = "Exception at " + HexAddress(address) + ": ";
    text.append(className);
    text += ":\n";
    text.append(message);
    // An empty message leaves the line feed last, so a period still follows.
    if (text.back() != '.')
        text += '.';
    // A long message can lose its period here: after class name Exception, 42 characters are used
    // and 213 remain.
    if (text.size() > kMaxErrorTextLength)
        text.resize(kMaxErrorTextLength);
    return text;
}

} // namespace orv::app
