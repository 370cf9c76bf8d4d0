/*
 * Feeds terminal input to a TerminalInputSplitter and checks how it parts cursor reports from
 * keyboard bytes. Each case first announces the reports it awaits, then feeds its reads in order,
 * and at the end drains the reports, the keyboard bytes and the count of requests still open. A
 * sequence shaped like a report counts as one only while a request is open; otherwise it stays
 * among the keys.
 */
#include "platform/posix/terminal_input_splitter.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv::platform::posix {
namespace {

struct SplitCase {
    const char* name;
    int requests;
    std::vector<std::string_view> reads;
    std::vector<CursorReport> reports;
    // The keyboard bytes of all reads joined, with reports cut out: "ab", a report and "cd" give
    // "abcd". The start of a possible report is held back, so x followed by ESC [12; gives only
    // "x".
    std::string_view keyboard;
    // Requests less the reports recognised. An arrow key answers no request, so one request stays
    // at 1.
    int stillOutstanding;
};

class TerminalInputSplitterTest : public testing::TestWithParam<SplitCase> {};

TEST_P(TerminalInputSplitterTest, SeparatesReportsFromKeys) {
    const SplitCase& c = GetParam();
    TerminalInputSplitter splitter;
    // Requests must be open before the bytes come: with none, ESC [1;2R passes through as a key.
    for (int i = 0; i < c.requests; ++i) {
        splitter.ExpectReport();
    }
    for (const std::string_view read : c.reads) {
        splitter.Feed(read);
    }
    std::vector<CursorReport> reports;
    while (splitter.HasReport()) {
        reports.push_back(splitter.TakeReport());
    }
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(splitter.TakeKeyboardBytes(), c.keyboard);
    EXPECT_EQ(splitter.OutstandingReports(), c.stillOutstanding);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, TerminalInputSplitterTest,
    testing::Values(
        SplitCase{"WholeReport", 1, {"\x1b[12;5R"}, {{12, 5}}, "", 0},
        SplitCase{"ReportSplitInTheDigits", 1, {"\x1b[1", "2;5R"}, {{12, 5}}, "", 0},
        SplitCase{"LoneEscapeThenRestOfReport", 1, {"\x1b", "[12;5R"}, {{12, 5}}, "", 0},
        SplitCase{
            "ReportOneByteAtATime", 1, {"\x1b", "[", "3", ";", "4", "0", "R"}, {{3, 40}}, "", 0},
        SplitCase{"KeysAroundReportKeepTheirOrder", 1, {"ab\x1b[3;4Rcd"}, {{3, 4}}, "abcd", 0},
        SplitCase{"EscKeyJustBeforeReport", 1, {"\x1b", "\x1b[2;3R"}, {{2, 3}}, "\x1b", 0},
        SplitCase{"ModifiedF3WithoutRequestIsAKey", 0, {"\x1b[1;2R"}, {}, "\x1b[1;2R", 0},
        SplitCase{"ArrowKeyWhileWaitingIsAKey", 1, {"\x1b[A"}, {}, "\x1b[A", 1},
        SplitCase{"ArrowKeySplitWhileWaiting", 1, {"\x1b", "[", "A"}, {}, "\x1b[A", 1},
        SplitCase{
            "TwoRequestsTwoReports", 2, {"\x1b[1;1R\x1b[", "24;80R"}, {{1, 1}, {24, 80}}, "", 0},
        SplitCase{
            "ReportBeyondRequestsIsAKey", 1, {"\x1b[1;1R\x1b[2;2R"}, {{1, 1}}, "\x1b[2;2R", 0},
        SplitCase{"MissingColumnIsAKey", 1, {"\x1b[12R"}, {}, "\x1b[12R", 1},
        SplitCase{"EmptyColumnIsAKey", 1, {"\x1b[12;R"}, {}, "\x1b[12;R", 1},
        SplitCase{"TooManyDigitsIsAKey", 1, {"\x1b[123456;1R"}, {}, "\x1b[123456;1R", 1},
        SplitCase{"UnfinishedReportIsHeldBack", 1, {"x\x1b[12;"}, {}, "x", 1},
        SplitCase{"PlainKeysPassUntouched", 1, {"\x03\r\x7f\xe8"}, {}, "\x03\r\x7f\xe8", 1}),
    [](const testing::TestParamInfo<SplitCase>& param_info) {
        return std::string(param_info.param.name);
    });

} // namespace
} // namespace orv::platform::posix
