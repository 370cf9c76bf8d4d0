/*
 * Splits a command's words into redirections and the remaining words in one pass, keeping the
 * order within each group.
 */
#include "interpreter_command.h"

#include <string_view>

namespace orv::tools {

namespace {

// ">>" is tested before ">", or ">>log.txt" would read as an output to ">log.txt". `length` means
// something only when a kind is returned.
std::optional<Redirection::Kind> OperatorAt(std::string_view word, std::size_t& length) {
    if (word.starts_with(">>")) {
        length = 2;
        return Redirection::Kind::kAppend;
    }
    length = 1;
    if (word.starts_with(">"))
        return Redirection::Kind::kOutput;
    if (word.starts_with("<"))
        return Redirection::Kind::kInput;
    return std::nullopt;
}

} // namespace

std::optional<InterpreterCommand> ReadInterpreterCommand(const std::vector<std::string>& words) {
    InterpreterCommand command;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::size_t length = 0;
        const std::optional<Redirection::Kind> kind = OperatorAt(words[i], length);
        if (!kind) {
            command.words.push_back(words[i]);
            continue;
        }
        std::string path = words[i].substr(length);
        if (path.empty()) {
            if (i + 1 == words.size())
                return std::nullopt;
            // Advancing `i` consumes the path, so it is neither kept as a word nor tested as an
            // operator: ">", "<" gives an output to "<".
            path = words[++i];
        }
        command.redirections.push_back({*kind, path});
    }
    return command;
}

} // namespace orv::tools
