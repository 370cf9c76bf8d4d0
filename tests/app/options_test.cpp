/*
 * Checks how command-line options are validated and looked up. CheckOptions returns an empty
 * string for an acceptable command line and otherwise the error text, and HasOption and
 * FindOptionIndex then search the same parameters. The first table uses the program's own options
 * and the order check, then help; the second uses declarations with values. Positions in messages
 * and results count from 1 and include parameters that are not options.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace orv::app {
namespace {

using Params = std::vector<std::string>;

enum class Outcome { Run, Help, Error };

struct OptionCase {
    Params params;
    Outcome outcome;
    std::string message;
};

// Builds the expected text with the library's own formatter. Some cases spell the message out
// instead, so that a change of wording is noticed too.
std::string Invalid(int position, std::string_view text) {
    return FormatOptionError(SErrInvalidOption, position, text);
}

class ProgramOptionsTest : public ::testing::TestWithParam<OptionCase> {};

// The program's own declarations: -h and --help, neither taking a value.
TEST_P(ProgramOptionsTest, ChecksThenLooksForHelp) {
    const OptionCase& c = GetParam();
    const std::string message = CheckOptions(c.params, "h", "help", false);
    EXPECT_EQ(message, c.message);
    // The error is tested first, so a command line with both -h and a bad option counts as an
    // error.
    const Outcome outcome = !message.empty()                   ? Outcome::Error
                            : HasOption(c.params, 'h', "help") ? Outcome::Help
                                                               : Outcome::Run;
    EXPECT_EQ(outcome, c.outcome);
}

// Letters after a single dash are checked one by one: -help accepts h and stops at e, and -h=1
// stops at the equals sign. Long names must match in full and in case, so --he fails. -hh passes
// the check but is not found as help, because the search compares the whole text hh with h.
// Parameters without a leading dash, such as /? or an empty one, are not options.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramOptionsTest,
    ::testing::Values(
        OptionCase{{}, Outcome::Run, ""}, OptionCase{{"-h"}, Outcome::Help, ""},
        OptionCase{{"--help"}, Outcome::Help, ""},
        OptionCase{{"-x"}, Outcome::Error, "Invalid option at position 1: \"x\""},
        OptionCase{{"--foo"}, Outcome::Error, Invalid(1, "foo")},
        OptionCase{{"-h=1"}, Outcome::Error, Invalid(1, "=")},
        OptionCase{
            {"--help=1"}, Outcome::Error, "Option at position 1 does not allow an argument: help"},
        OptionCase{
            {"--help="}, Outcome::Error, "Option at position 1 does not allow an argument: help"},
        OptionCase{{"-hx"}, Outcome::Error, Invalid(1, "x")},
        OptionCase{{"-"}, Outcome::Error, Invalid(1, "-")},
        OptionCase{{"--"}, Outcome::Error, "Invalid option at position 1: \"\""},
        OptionCase{{"file.txt"}, Outcome::Run, ""},
        OptionCase{{"-H"}, Outcome::Error, Invalid(1, "H")},
        OptionCase{{"--HELP"}, Outcome::Error, Invalid(1, "HELP")},
        OptionCase{{"-help"}, Outcome::Error, Invalid(1, "e")},
        OptionCase{{"--h"}, Outcome::Error, Invalid(1, "h")},
        OptionCase{{"--he"}, Outcome::Error, Invalid(1, "he")},
        OptionCase{{"-hh"}, Outcome::Run, ""}, OptionCase{{"-h", "-h"}, Outcome::Help, ""},
        OptionCase{{"-h", "file.txt"}, Outcome::Help, ""},
        OptionCase{{"file.txt", "-h"}, Outcome::Help, ""},
        OptionCase{{"file.txt", "-x"}, Outcome::Error, Invalid(2, "x")},
        OptionCase{{"-x", "--foo"}, Outcome::Error, Invalid(1, "x")},
        OptionCase{{"-h", "-x"}, Outcome::Error, Invalid(2, "x")},
        OptionCase{{"-h", "--"}, Outcome::Error, Invalid(2, "")},
        OptionCase{{"/?"}, Outcome::Run, ""}, OptionCase{{"/h"}, Outcome::Run, ""},
        OptionCase{{"-?"}, Outcome::Error, Invalid(1, "?")},
        OptionCase{{"-h x"}, Outcome::Error, Invalid(1, " ")}, OptionCase{{""}, Outcome::Run, ""},
        OptionCase{{"-h:"}, Outcome::Error, Invalid(1, ":")}));

// In a declaration, one colon after a name means that a value is required, two that it is
// optional, and none that it is not allowed. Long names are separated by white space, which may be
// blanks, tabs or line ends.
struct DeclaredCase {
    std::string shortOptions;
    std::string longOptions;
    Params params;
    bool allErrors;
    std::string expected;
};

class DeclaredOptionsTest : public ::testing::TestWithParam<DeclaredCase> {};

// Options with values, and the collection of every error.
TEST_P(DeclaredOptionsTest, Checks) {
    const DeclaredCase& c = GetParam();
    EXPECT_EQ(CheckOptions(c.params, c.shortOptions, c.longOptions, c.allErrors), c.expected);
}

// A short option can take the next parameter only when it is the last letter of its group: -vo
// x.txt gives o its value, while -ov x leaves o without one. The next parameter must also be
// non-empty and not start with a dash. A long option with a bare equals sign, as in --out=, counts
// as having a value. With allErrors unset only the first error is returned; with it set, -hyz
// yields one error for y and another for z.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeclaredOptionsTest,
    ::testing::Values(
        // A required short value comes from the next parameter, which is not examined itself.
        DeclaredCase{"o:", "", {"-o", "-x"}, false, "Option at position 1 needs an argument : o"},
        DeclaredCase{
            "o:", "", {"-o", "-x-value"}, false, "Option at position 1 needs an argument : o"},
        DeclaredCase{
            "o:", "", {"-o", "out.txt", "-x"}, false, "Invalid option at position 3: \"x\""},
        DeclaredCase{"o:", "", {"-o", ""}, false, "Option at position 1 needs an argument : o"},
        DeclaredCase{"o:v", "", {"-ov", "x"}, false, "Option at position 1 needs an argument : o"},
        DeclaredCase{"vo:", "", {"-vo", "x.txt"}, false, ""},
        // An optional short value is taken when one is available.
        DeclaredCase{"o::", "", {"-o", "-v"}, false, "Invalid option at position 2: \"v\""},
        DeclaredCase{"o::", "", {"-o", "value", "-o"}, false, ""},
        // Long values come only after "=".
        DeclaredCase{
            "", "out:", {"--out", "file"}, false, "Option at position 1 needs an argument : out"},
        DeclaredCase{"", "out:", {"--out=file"}, false, ""},
        DeclaredCase{"", "out:", {"--out="}, false, ""},
        DeclaredCase{"", "out:: verbose\tdry\r\nrun", {"--out", "--out=x", "--run"}, false, ""},
        DeclaredCase{"", "out", {"--ou"}, false, "Invalid option at position 1: \"ou\""},
        // Every error, joined by line ends.
        DeclaredCase{"h",
                     "help",
                     {"-x", "--foo", "-hyz", "ok"},
                     true,
                     "Invalid option at position 1: \"x\"\r\nInvalid option at position 2: "
                     "\"foo\"\r\nInvalid option at position 3: \"y\"\r\nInvalid option at "
                     "position 3: \"z\""}));

// The search runs backwards, so the last match wins: help is found at 4 before --help=1 at 3. One
// or two dashes are accepted for any name, which is why h gives 5, from --h. A value after the
// equals sign is ignored in the comparison, and x without a dash is no option at all.
TEST(FindOptionIndex, SearchesFromTheLastParameter) {
    const Params params{"-h", "x", "--help=1", "-help", "--h"};
    EXPECT_EQ(FindOptionIndex(params, "help"), 4);
    EXPECT_EQ(FindOptionIndex(params, "h"), 5);
    EXPECT_EQ(FindOptionIndex(params, "x"), -1);
    EXPECT_EQ(FindOptionIndex({"--help=1"}, "help"), 1);
    EXPECT_EQ(FindOptionIndex({"-hh"}, "h"), -1);
    // A lone dash does not match even an empty name.
    EXPECT_EQ(FindOptionIndex({"-"}, ""), -1);
}

// The first member of the syntax is the option character, the second tells whether case matters.
TEST(OptionSyntax, CaseInsensitiveOptionsCompareWithoutCase) {
    const OptionSyntax syntax{'-', false};
    EXPECT_EQ(CheckOptions({"-H", "--HELP"}, "h", "help", true, syntax), "");
    EXPECT_TRUE(HasOption({"--Help"}, 'h', "help", syntax));
    // With the slash as option character, /x is examined and is the first error, so the check ends
    // at position 1.
    EXPECT_EQ(CheckOptions({"/x", "-x"}, "h", "", false, {'/', true}),
              "Invalid option at position 1: \"x\"");
}

} // namespace
} // namespace orv::app
