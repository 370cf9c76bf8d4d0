/*
 * Splits a command line with one index that the helpers share by reference and move forward only.
 * Blanks are skipped first, ProgramName reads the first word, then Argument and SkipBlanks
 * alternate until the line ends. An unclosed quote is no error: its word runs to the end of the
 * line.
 */
#include "platform/posix/windows_command_line.h"

namespace orv::platform::posix {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void SkipBlanks(std::string_view line, std::size_t& i) {
    while (i < line.size() && IsBlank(line[i]))
        ++i;
}

std::string ProgramName(std::string_view line, std::size_t& i) {
    std::string name;
    bool quoted = false;
    for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else
            name.push_back(line[i]);
    }
    return name;
}

std::string Argument(std::string_view line, std::size_t& i) {
    std::string argument;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
        std::size_t backslashes = 0;
        while (i < line.size() && line[i] == '\\') {
            ++backslashes;
            ++i;
        }
        // Three backslashes and a quote give 3 / 2 = 1 backslash, and the odd one left over makes
        // the quote literal.
        if (i < line.size() && line[i] == '"') {
            argument.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                argument.push_back('"');
            } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                argument.push_back('"');
                ++i;
            } else {
                quoted = !quoted;
            }
            ++i;
        } else {
            argument.append(backslashes, '\\');
            // The run of backslashes may have ended at a blank or at the end of the line, so the
            // loop's condition is tested again before a character is taken.
            if (i < line.size() && (quoted || !IsBlank(line[i])))
                argument.push_back(line[i++]);
        }
    }
    return argument;
}

} // namespace

std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    SkipBlanks(line, i);
    if (i == line.size())
        return words;
    words.push_back(ProgramName(line, i));
    for (SkipBlanks(line, i); i < line.size(); SkipBlanks(line, i))
        words.push_back(Argument(line, i));
    return words;
}

} // namespace orv::platform::posix
