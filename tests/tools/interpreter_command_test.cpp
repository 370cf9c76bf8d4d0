/*
 * Checks ReadInterpreterCommand by turning each result into one line of text and comparing it with
 * the expected line.
 */
#include "interpreter_command.h"

#include <gtest/gtest.h>

namespace orv::tools {
namespace {

using Kind = Redirection::Kind;

// Redirections come first, each followed by a blank, then the words in brackets, so a word with
// blanks inside stays distinguishable; where an operator stood among the words does not show.
std::string Describe(const std::optional<InterpreterCommand>& command) {
    if (!command)
        return "syntax error";
    std::string text;
    for (const Redirection& r : command->redirections)
        text += (r.kind == Kind::kInput    ? "<"
                 : r.kind == Kind::kOutput ? ">"
                                           : ">>") +
                r.path + " ";
    for (const std::string& word : command->words)
        text += "[" + word + "]";
    return text;
}

TEST(InterpreterCommandTest, RedirectionsAreTakenOutWhereverTheyStand) {
    // The second case mixes a joined ">>log.txt" with a detached "<", whose path is the next word;
    // "x" between them stays an argument.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{">", "RISULTATI\\Dati_RAM.txt", "a.cmd"}, ">RISULTATI\\Dati_RAM.txt [a.cmd]"},
        {{"a.cmd", ">>log.txt", "x", "<", "in.txt"}, ">>log.txt <in.txt [a.cmd][x]"},
        {{"a.cmd", "y"}, "[a.cmd][y]"},
        {{">"}, "syntax error"},
        {{"a.cmd", ">>"}, "syntax error"},
    };
    for (const auto& [words, expected] : cases)
        EXPECT_EQ(Describe(ReadInterpreterCommand(words)), expected);
}

} // namespace
} // namespace orv::tools
