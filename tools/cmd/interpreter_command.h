// The command after "/c", as the package's stand-in for the Windows command interpreter reads it:
// redirections of standard input and output, then the script to run and its arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orv::tools {

struct Redirection {
    enum class Kind { kInput, kOutput, kAppend };
    Kind kind;
    std::string path; // as written, Windows separators included
};

struct InterpreterCommand {
    std::vector<Redirection> redirections;
    std::vector<std::string> words;
};

// `words`: the command's words in order. "<", ">" and ">>" take the path that follows them,
// joined to them or as the next word, wherever they stand. None when an operator has no path.
std::optional<InterpreterCommand> ReadInterpreterCommand(const std::vector<std::string>& words);

} // namespace orv::tools
