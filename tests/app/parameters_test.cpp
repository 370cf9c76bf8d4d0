/*
 * Checks the splitting of a raw command line into parameters, and the numbered access to stored
 * ones. The first word is the program and is dropped.
 */
#include "app/parameters.h"

#include <gtest/gtest.h>

namespace orv::app {
namespace {

using Params = std::vector<std::string>;

struct SplitCase {
    std::string commandLine;
    Params expected;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, Splits) {
    EXPECT_EQ(SplitCommandLine(GetParam().commandLine), GetParam().expected);
}

// Quotes may open and close inside a word and are removed; an unclosed one runs to the end. A
// backslash does not escape a quote. Outside quotes, control characters separate words like
// blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"orvandis", {}}, SplitCase{"  orvandis   ", {}}, SplitCase{"orvandis -h", {"-h"}},
        SplitCase{"\"C:\\Program Files\\orvandis.exe\" -h", {"-h"}},
        SplitCase{"orvandis \"-h\"", {"-h"}}, SplitCase{"orvandis \"-h x\"", {"-h x"}},
        SplitCase{"orvandis \"\"", {""}}, SplitCase{"orvandis a\"\"b", {"ab"}},
        SplitCase{"orvandis \"C:\\dati\\\" -h", {"C:\\dati\\", "-h"}},
        SplitCase{"orvandis\ta\tb", {"a", "b"}},
        SplitCase{"orvandis \"a\tb\" c\x01"
                  "d",
                  {"a\tb", "c", "d"}},
        SplitCase{"orvandis x\"y z\"w", {"xy zw"}}, SplitCase{"orvandis \"open", {"open"}}));

TEST(Parameters, NumberedFromOneWithTheProgramPathAtZeroCut) {
    SetParameters(std::string(300, 'p'), {"-h", ""});
    EXPECT_EQ(ParamCount(), 2);
    EXPECT_EQ(ParamStr(0), std::string(255, 'p'));
    EXPECT_EQ(ParamStr(1), "-h");
    EXPECT_EQ(ParamStr(2), "");
    // Out-of-range numbers also give an empty string, so only ParamCount tells them from an empty
    // parameter.
    EXPECT_EQ(ParamStr(3), "");
    EXPECT_EQ(ParamStr(-1), "");
    SetParameters("", {});
}

} // namespace
} // namespace orv::app
