/*
 * Checks how a command line is split into words by the quoting rules of Windows programs, the
 * first word following a simpler rule than the rest.
 */
#include "platform/posix/windows_command_line.h"

#include <gtest/gtest.h>

namespace orv::platform::posix {
namespace {

struct SplitCase {
    std::string_view line;
    std::vector<std::string> words;
};

class SplitWindowsCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitWindowsCommandLineTest, GivesTheWordsAWindowsProgramSees) {
    EXPECT_EQ(SplitWindowsCommandLine(GetParam().line), GetParam().words) << GetParam().line;
}

// After the first word, backslashes matter only before a quote, where each pair gives one. Three
// and a quote give a backslash and a literal quote; two and a quote give a backslash and open or
// close quoting. Inside quotes a doubled quote stands for one, and "" alone is an empty word.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitWindowsCommandLineTest,
    testing::Values(SplitCase{"cmd.exe /c > RISULTATI\\Dati_RAM.txt a.cmd",
                              {"cmd.exe", "/c", ">", "RISULTATI\\Dati_RAM.txt", "a.cmd"}},
                    SplitCase{"  preproc.exe\t ", {"preproc.exe"}}, SplitCase{" \t ", {}},
                    SplitCase{"", {}},
                    // The program name keeps its backslashes even before a quote.
                    SplitCase{"\"C:\\Program Files\\x\\\" arg", {"C:\\Program Files\\x\\", "arg"}},
                    SplitCase{"p \"a b\" c\"d e\"f", {"p", "a b", "cd ef"}},
                    SplitCase{"p a\\\\\\\"b c\\\\\"d e\" \\\\server\\share\\",
                              {"p", "a\\\"b", "c\\d e", "\\\\server\\share\\"}},
                    SplitCase{"p \"say \"\"hi\"\"\" \"\"", {"p", "say \"hi\"", ""}}));

} // namespace
} // namespace orv::platform::posix
