// CRC-32 (the one of zip and PNG: polynomial 0xEDB88320, reflected, initial and final value
// all ones), the checksum input.dat carries: the same on every system, any other program can
// compute it (Python's zlib.crc32), and it catches every change of up to 32 bits in a row.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv::model {

class Crc32 {
  public:
    // Adds bytes to those already taken; the value is that of all of them in order.
    void Add(std::string_view bytes);
    std::uint32_t Value() const { return ~state_; }

  private:
    std::uint32_t state_ = 0xFFFFFFFFu;
};

} // namespace orv::model
