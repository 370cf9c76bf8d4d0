#include "model/crc32.h"

#include <array>

namespace orv::model {
namespace {

// Eight tables, so that eight bytes are taken per step ("slicing by 8"): a byte at a time, the
// checksum of a 19 MB input.dat costs several times longer.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
    Tables t{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
        }
        t[0][byte] = crc;
    }
    for (std::size_t k = 1; k < t.size(); ++k) {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            t[k][byte] = (t[k - 1][byte] >> 8) ^ t[0][t[k - 1][byte] & 0xFFu];
        }
    }
    return t;
}

constexpr Tables kTables = MakeTables();

std::uint32_t Byte(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

} // namespace

void Crc32::Add(std::string_view bytes) {
    std::uint32_t crc = state_;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        // Assembled byte by byte, so that the order is the same whatever the machine's.
        const std::uint32_t low = crc ^ (Byte(bytes, at) | Byte(bytes, at + 1) << 8 |
                                         Byte(bytes, at + 2) << 16 | Byte(bytes, at + 3) << 24);
        crc = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^
              kTables[5][(low >> 16) & 0xFFu] ^ kTables[4][low >> 24] ^
              kTables[3][Byte(bytes, at + 4)] ^ kTables[2][Byte(bytes, at + 5)] ^
              kTables[1][Byte(bytes, at + 6)] ^ kTables[0][Byte(bytes, at + 7)];
    }
    for (; at < bytes.size(); ++at) {
        crc = (crc >> 8) ^ kTables[0][(crc ^ Byte(bytes, at)) & 0xFFu];
    }
    state_ = crc;
}

} // namespace orv::model
