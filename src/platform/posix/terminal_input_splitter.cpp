/*
 * Runs each byte through a small state machine that sorts it into a queue of cursor reports or a
 * buffer of keyboard bytes. Bytes of a possible report wait in held_ and join keyboard_ only when
 * the pattern breaks. ExpectReport has to be called before the reply is fed, because an Esc starts
 * a match only while a report is outstanding.
 */
#include "platform/posix/terminal_input_splitter.h"

namespace orv::platform::posix {

namespace {

constexpr char kEscape = '\x1b';
// More digits than any screen has rows or columns: such a sequence is not a report.
constexpr int kMaxDigits = 5;

bool IsDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

} // namespace

void TerminalInputSplitter::Feed(std::string_view bytes) {
    for (const char byte : bytes) {
        Accept(byte);
    }
}

CursorReport TerminalInputSplitter::TakeReport() {
    const CursorReport report = reports_.front();
    reports_.pop_front();
    return report;
}

std::string TerminalInputSplitter::TakeKeyboardBytes() {
    std::string bytes;
    bytes.swap(keyboard_);
    return bytes;
}

void TerminalInputSplitter::StartAt(char byte) {
    if (byte == kEscape && outstandingReports_ > 0) {
        stage_ = Stage::kEscape;
        held_.assign(1, byte);
        row_ = column_ = digits_ = 0;
    } else {
        keyboard_ += byte;
    }
}

void TerminalInputSplitter::ReleaseHeldBytes() {
    keyboard_ += held_;
    held_.clear();
    stage_ = Stage::kIdle;
}

void TerminalInputSplitter::Accept(char byte) {
    // Returns false for a non-digit and for a sixth digit, leaving the byte to the checks below.
    // The limit keeps a value at or below 99999, so the int cannot overflow.
    const auto addDigit = [&](int& value) {
        if (!IsDigit(byte) || digits_ == kMaxDigits) {
            return false;
        }
        value = value * 10 + (byte - '0');
        ++digits_;
        held_ += byte;
        return true;
    };

    switch (stage_) {
    case Stage::kIdle:
        StartAt(byte);
        return;
    case Stage::kEscape:
        if (byte == '[') {
            held_ += byte;
            stage_ = Stage::kRow;
            return;
        }
        break;
    case Stage::kRow:
        if (addDigit(row_)) {
            return;
        }
        if (byte == ';' && digits_ > 0) {
            held_ += byte;
            // The digit limit and the need for at least one digit apply to the column separately.
            digits_ = 0;
            stage_ = Stage::kColumn;
            return;
        }
        break;
    case Stage::kColumn:
        if (addDigit(column_)) {
            return;
        }
        if (byte == 'R' && digits_ > 0) {
            reports_.push_back(CursorReport{.row = row_, .column = column_});
            --outstandingReports_;
            held_.clear();
            stage_ = Stage::kIdle;
            return;
        }
        break;
    }
    // Not a report after all: what was held is keyboard input, and this byte starts afresh.
    ReleaseHeldBytes();
    // This byte may itself be the Esc that opens the real report: ESC ESC [ 5 ; 7 R gives one
    // keyboard Esc, then row 5, column 7.
    StartAt(byte);
}

} // namespace orv::platform::posix
