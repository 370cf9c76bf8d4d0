// The keyboard bytes a terminal sends, turned into the key records a Windows console would give
// for the same keys: escape sequences (CSI and SS3 forms, with modifier parameters) for the
// cursor, editing and function keys, Esc as a prefix for Alt, and UTF-8 characters as their code
// page 1252 code. A terminal reports key presses only, so every record is a key-down. Keys that
// come in several bytes may be split across reads and decode the same however they are split:
// the start of one is held until the rest comes or the wait for it runs out, and a sequence too
// long to be a key is dropped whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console_port.h"

namespace orv::platform::posix {

// Where the next byte of an escape sequence falls: among its parameter bytes, or among the
// intermediate bytes that follow them.
enum class SequencePart : std::uint8_t { kParameters, kIntermediates };

class TerminalKeyDecoder {
  public:
    void Feed(std::string_view bytes);
    // True while the beginning of a key is held for the bytes that complete it, or the rest of
    // a sequence too long to be a key is still to be dropped.
    bool HoldsPartialKey() const { return !held_.empty() || overlongPart_.has_value(); }
    // No more bytes came in time: what is held is decoded as it stands, so a lone Esc is the Esc
    // key, and a sequence cut short is dropped.
    void TimeOut();

    std::size_t KeyCount() const { return keys_.size(); }
    // The oldest decoded key; only while KeyCount() > 0.
    InputRecord TakeKey();

  private:
    void Decode(bool timedOut);
    // Drops the bytes of `bytes` that belong to the overlong sequence being dropped; returns
    // how many.
    std::size_t DropRestOfOverlongSequence(std::string_view bytes);

    std::string held_;
    // While the rest of a sequence too long to be a key is dropped as it comes (its beginning is
    // gone, so it is never held whole): the part its next byte falls in.
    std::optional<SequencePart> overlongPart_;
    std::deque<InputRecord> keys_;
};

} // namespace orv::platform::posix
