/*
 * Checks the text built for an error: an address of 16 upper-case hexadecimal digits padded with
 * zeros, the class name, a line feed, then the message. A period is added unless the message
 * already ends with one, so an empty message gives a lone period. The table cases compare whole
 * texts, and a separate test covers the length limit.
 */
#include "app/error_text.h"

#include <gtest/gtest.h>

namespace orv::app {
namespace {

struct ErrorTextCase {
    std::uint64_t address;
    std::string className;
    std::string message;
    std::string expected;
};

class ErrorTextTest : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorTextTest, Formats) {
    const ErrorTextCase& c = GetParam();
    EXPECT_EQ(ErrorText(c.address, c.className, c.message), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorTextTest,
    ::testing::Values(
        ErrorTextCase{0, "Exception", "Invalid option at position 1: \"x\"",
                      "Exception at 0000000000000000: Exception:\nInvalid option at position 1: "
                      "\"x\"."},
        ErrorTextCase{0x4A2F1Cull, "EProcess", "Failed to execute preproc.exe : 2",
                      "Exception at 00000000004A2F1C: EProcess:\nFailed to execute preproc.exe : "
                      "2."},
        ErrorTextCase{0xFEDCBA9876543210ull, "E", "Already ends.",
                      "Exception at FEDCBA9876543210: E:\nAlready ends."},
        ErrorTextCase{0, "Exception", "", "Exception at 0000000000000000: Exception:\n."}));

TEST(ErrorText, IsCutTo255CharactersAfterThePeriodIsAdded) {
    const std::string heading = "Exception at 0000000000000000: Exception:\n"; // 42 characters
    // That is 212 characters, so heading, message and period make exactly 255; one more character
    // makes 256 and forces the cut.
    const std::string fits(255 - heading.size() - 1, 'm');
    EXPECT_EQ(ErrorText(0, "Exception", fits), heading + fits + ".");
    const std::string longer = fits + "m";
    const std::string text = ErrorText(0, "Exception", longer);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text.back(), 'm'); // the period is what was cut
}

} // namespace
} // namespace orv::app
