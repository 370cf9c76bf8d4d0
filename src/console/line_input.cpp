#include "console/line_input.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "console/key_decoder.h"
#include "console/screen.h"

namespace orv::console {

namespace {

constexpr std::size_t kLineLimit = 254;

constexpr char kEnter = '\r';
constexpr char kLineFeed = '\n';
constexpr char kBackspace = '\b';
constexpr char kCtrlS = 19;
constexpr char kCtrlY = 25;
constexpr char kCtrlZ = 26;
constexpr char kEsc = 27;

constexpr char kHome = 71;
constexpr char kLeft = 75;
constexpr char kRight = 77;
constexpr char kEnd = 79;
constexpr char kKeypadSlash = 53;

// One typed line and its CR LF; refilled only when every character has been consumed.
struct InputChannel {
    std::array<char, kLineLimit + 2> buffer{};
    std::size_t position = 0;
    std::size_t end = 0;
};

InputChannel channel;

// Editing of one line in the channel's buffer. There is no insert mode: a typed character
// overwrites the one at the editing position. Echo goes through WriteChar, so the text shows in
// the colour in force and backspaces stop at the window's left edge.
class LineEditor {
  public:
    explicit LineEditor(std::array<char, kLineLimit + 2>& buffer) : buffer_(buffer) {}

    // Edits until Enter; returns the length of the text.
    std::size_t Edit() {
        for (;;) {
            end_ = std::max(end_, position_);
            SetScreenCursor();
            const char key = ReadKey();
            switch (key) {
            case kEnter:
                return end_;
            case kBackspace:
            case kCtrlS:
                if (position_ == end_)
                    EraseLast();
                break;
            case kEsc:
            case kCtrlY:
                EraseAll();
                break;
            case kCtrlZ: // an end-of-file mark means nothing to a prompt
                break;
            case 0:
                ExtendedKey(ReadKey());
                break;
            default:
                Type(key);
                break;
            }
        }
    }

  private:
    void Type(char c) {
        if (position_ >= kLineLimit)
            return;
        buffer_[position_++] = c;
        WriteChar(c);
    }

    void EraseLast() {
        if (end_ == 0)
            return;
        WriteChar('\b');
        WriteChar(' ');
        WriteChar('\b');
        --position_;
        --end_;
    }

    void EraseAll() {
        while (position_ < end_)
            WriteChar(buffer_[position_++]);
        while (end_ > 0)
            EraseLast();
    }

    void ExtendedKey(char code) {
        switch (code) {
        case kHome:
            while (position_ > 0)
                MoveLeft();
            break;
        case kLeft:
            if (position_ > 0)
                MoveLeft();
            break;
        case kRight:
            if (position_ < end_)
                WriteChar(buffer_[position_++]);
            break;
        case kEnd:
            while (position_ < end_)
                WriteChar(buffer_[position_++]);
            break;
        case kKeypadSlash:
            Type('/');
            break;
        default: // keys that mean nothing to a line
            break;
        }
    }

    void MoveLeft() {
        --position_;
        WriteChar('\b');
    }

    std::array<char, kLineLimit + 2>& buffer_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
};

// Standard input that is not a console gives its lines as typed, without echo; its end answers
// every prompt as an empty line would.
std::size_t ReadStreamLine(std::array<char, kLineLimit + 2>& buffer) {
    std::size_t length = 0; // of the whole line; what passes the limit is dropped
    char last = 0;
    char byte = 0;
    while (BoundConsole().ReadInputByte(byte) && byte != kLineFeed) {
        if (length < kLineLimit)
            buffer[length] = byte;
        ++length;
        last = byte;
    }
    if (last == kEnter && length <= kLineLimit)
        --length; // the CR of a CR LF line end
    return std::min(length, kLineLimit);
}

bool InputIsConsole() {
    std::uint32_t mode = 0;
    return BoundConsole().GetInputMode(mode);
}

void ScreenReadLine() {
    SwitchToAnsiCodePage();
    GetScreenCursor();
    const std::size_t end =
        InputIsConsole() ? LineEditor(channel.buffer).Edit() : ReadStreamLine(channel.buffer);
    WriteChar(kEnter);
    WriteChar(kLineFeed);
    channel.buffer[end] = kEnter;
    channel.buffer[end + 1] = kLineFeed;
    channel.end = end + 2;
    RestoreCodePage();
    channel.position = 0;
    SetScreenCursor();
}

char TakeChar() {
    if (channel.position >= channel.end)
        ScreenReadLine();
    return channel.buffer[channel.position++];
}

} // namespace

void ReadLine() {
    for (;;) {
        const char c = TakeChar();
        if (c == kLineFeed)
            return;
        if (c == kEnter) {
            if (channel.position < channel.end && channel.buffer[channel.position] == kLineFeed)
                ++channel.position;
            return;
        }
    }
}

char ReadChar() {
    return TakeChar();
}

void ResetLineInput() {
    channel = InputChannel{};
    ResetKeyDecoding();
}

} // namespace orv::console
