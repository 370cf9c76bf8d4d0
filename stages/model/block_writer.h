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
    void Done() {
        if (text_.size() >= kBlock) {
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

} // namespace orv::model
