/*
 * Splits a command line into parameters and stores the program's list for the whole process.
 * SetParameters replaces name and list together, and the readers give empty or zero results before
 * its first call.
 */
#include "app/parameters.h"

namespace orv::app {

namespace {

std::string exeName;
std::vector<std::string> parameters;

bool Separates(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

} // namespace

// The line `prog "a b" c""d` gives "a b" and "cd". A lone `""` gives an empty parameter, and an
// unclosed quote runs to the end of the line.
std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    bool first = true;
    while (true) {
        while (i < line.size() && Separates(line[i]))
            ++i;
        if (i >= line.size())
            break;
        std::string token;
        bool quoted = false;
        while (i < line.size() && (quoted || !Separates(line[i]))) {
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"')
                    ++i;
                else
                    quoted = !quoted;
            } else {
                token.push_back(line[i]);
            }
            ++i;
        }
        // The program's own token is still parsed in full, so a quoted path with blanks is dropped
        // as one piece.
        if (!first)
            tokens.push_back(std::move(token));
        first = false;
    }
    return tokens;
}

void SetParameters(std::string name, std::vector<std::string> params) {
    exeName = std::move(name);
    if (exeName.size() > kMaxExeNameLength)
        exeName.resize(kMaxExeNameLength);
    parameters = std::move(params);
}

int ParamCount() {
    return static_cast<int>(parameters.size());
}

std::string ParamStr(int index) {
    if (index == 0)
        return exeName;
    if (index >= 1 && index <= ParamCount())
        return parameters[static_cast<std::size_t>(index - 1)];
    return {};
}

// The reference sees the new contents after a later SetParameters.
const std::vector<std::string>& Parameters() {
    return parameters;
}

} // namespace orv::app
