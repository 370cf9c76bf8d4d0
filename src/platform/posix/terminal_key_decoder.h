// The keyboard bytes a terminal sends, turned into the key records a Windows console would give
// for the same keys: escape sequences (CSI and SS3 forms, with modifier parameters) for the
// cursor, editing and function keys, Esc as a prefix for Alt, and UTF-8 characters as their code
// page 1252 code. A terminal reports key presses only, so every record is a key-down; keys that
// come in several bytes may be split across reads, and the start of one is held until the rest
// comes or the wait for it runs out.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/console_port.h"

namespace orv::platform::posix {

class TerminalKeyDecoder {
  public:
    void Feed(std::string_view bytes);
    // True while the beginning of a key is held for the bytes that complete it.
    bool HoldsPartialKey() const { return !held_.empty(); }
    // No more bytes came in time: what is held is decoded as it stands, so a lone Esc is the Esc
    // key, and a sequence cut short is dropped.
    void TimeOut();

    std::size_t KeyCount() const { return keys_.size(); }
    // The oldest decoded key; only while KeyCount() > 0.
    InputRecord TakeKey();

  private:
    void Decode(bool timedOut);

    std::string held_;
    std::deque<InputRecord> keys_;
};

} // namespace orv::platform::posix
