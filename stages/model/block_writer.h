// Text of a large file gathered in memory and handed to the stream in blocks of about a
// megabyte: a file of millions of numbers then costs a few stream calls, not several per
// number, and is never held whole in memory.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace orv::model {

class BlockWriter {
  public:
    explicit BlockWriter(std::ostream& out) : out_(out) { text_.reserve(kBlock + kBlock / 4); }
    ~BlockWriter() { Flush(); }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // The text still to be written; append to it, then call Done at the end of each row.
    std::string& text() { return text_; }
    // Whether Done hands the text to the stream now.
    bool Full() const { return text_.size() >= kBlock; }
    void Done() {
        if (Full()) {
            Flush();
        }
    }
    void Flush() {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

    BlockWriter& operator<<(std::string_view s) {
        text_.append(s);
        return *this;
    }
    BlockWriter& operator<<(char c) {
        text_ += c;
        return *this;
    }

  private:
    static constexpr std::size_t kBlock = 1 << 20;
    std::ostream& out_;
    std::string text_;
};

// A row of a table gathered in a buffer of its own and appended to the writer's text at its
// end (or sooner, when it outgrows the buffer): one append a row rather than one a cell.
class RowBuffer {
  public:
    // Room for the longest piece a writer asks for at once (two coordinates of a drawing, which
    // can run to hundreds of digits each) and for rows of many cells.
    static constexpr std::size_t kRoom = 1024;
    // About the longest row of a table, with the slack its cells ask for.
    static constexpr std::size_t kKeptRowsRoom = 256;

    explicit RowBuffer(BlockWriter& out) : out_(out) {}
    // Rows kept (EndKeeping) still go to the writer's text, which then hands them on.
    ~RowBuffer() {
        if (used_ > 0) {
            Flush();
        }
    }
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;

    // The end of the row with at least `size` (up to kRoom) characters free after it; write
    // there, then Advance to the end of what was written.
    char* Room(std::size_t size) {
        if (used_ + size > kRoom) {
            Flush();
        }
        return row_ + used_;
    }
    // The same end without the flush: null when fewer than `size` characters are free, for cells
    // whose writer keeps calls off its common path.
    char* FreeRoom(std::size_t size) { return used_ + size > kRoom ? nullptr : row_ + used_; }
    void Advance(const char* end) { used_ = static_cast<std::size_t>(end - row_); }
    void Append(std::string_view text) {
        if (text.size() > kRoom) {
            Flush();
            out_.text().append(text);
            return;
        }
        char* const at = Room(text.size());
        text.copy(at, text.size());
        Advance(at + text.size());
    }
    RowBuffer& operator<<(std::string_view text) {
        Append(text);
        return *this;
    }
    // The row so far into the writer's text. Out of line: the cells that may call it are the
    // hot code, and keep fewer registers without the string's growth inlined into them.
    void Flush();
    // The row is complete: into the text, which may then go to the stream.
    void End() {
        Flush();
        out_.Done();
    }
    // The row is complete, but kept with the next ones while a long row's room is free after
    // it: one append for several rows. Only for writers whose rows are all of their text while
    // they keep them; the last go when the row buffer does.
    void EndKeeping() {
        if (used_ + kKeptRowsRoom > kRoom) {
            End();
        }
    }

  private:
    BlockWriter& out_;
    char row_[kRoom];
    std::size_t used_ = 0;
};

} // namespace orv::model
