// Separates the terminal's cursor-position reports from the keyboard bytes that share the same
// input stream.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace orv::platform::posix {

// Position as the terminal reports it, counted from 1.
struct CursorReport {
    int row = 0;
    int column = 0;

    bool operator==(const CursorReport&) const = default;
};

// A report looks like ESC [ row ; column R, which some terminals also send for a function key
// with modifiers. Bytes are therefore read as a report only while a request is outstanding; the
// beginning of a possible report is held back until it either completes or turns out to be
// keyboard input, so a report split across reads is never mistaken for an Esc key. Keyboard bytes
// come out in the order they were typed, untouched.
class TerminalInputSplitter {
  public:
    // A cursor-position request has been sent; its reply is still to come.
    void ExpectReport() { ++outstandingReports_; }
    int OutstandingReports() const { return outstandingReports_; }

    void Feed(std::string_view bytes);

    bool HasReport() const { return !reports_.empty(); }
    // The oldest report not yet taken; only valid while HasReport().
    CursorReport TakeReport();

    std::string TakeKeyboardBytes();

  private:
    enum class Stage { kIdle, kEscape, kRow, kColumn };

    void Accept(char byte);
    void StartAt(char byte);
    void ReleaseHeldBytes();

    int outstandingReports_ = 0;
    Stage stage_ = Stage::kIdle;
    std::string held_;
    int row_ = 0;
    int column_ = 0;
    int digits_ = 0;
    std::deque<CursorReport> reports_;
    std::string keyboard_;
};

} // namespace orv::platform::posix
