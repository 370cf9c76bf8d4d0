#include "model/crc32.h"

#include <string>

#include <gtest/gtest.h>

namespace orv::model {
namespace {

std::uint32_t ChecksumOf(std::string_view bytes) {
    Crc32 crc;
    crc.Add(bytes);
    return crc.Value();
}

// The published check values of CRC-32, which zlib.crc32 gives too.
TEST(Crc32, KnownValues) {
    EXPECT_EQ(ChecksumOf(""), 0x00000000u);
    EXPECT_EQ(ChecksumOf("a"), 0xE8B7BE43u);
    EXPECT_EQ(ChecksumOf("123456789"), 0xCBF43926u);
    EXPECT_EQ(ChecksumOf("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    EXPECT_EQ(ChecksumOf(std::string("\x00\xFF\x80\x7F", 4)), 0x64E51F17u);
}

// Bytes given in pieces, across the eight-byte steps and the single-byte ones, count as
// given whole.
TEST(Crc32, PiecesGiveTheValueOfTheWhole) {
    const std::string_view text = "The quick brown fox jumps over the lazy dog";
    for (std::size_t first = 0; first <= text.size(); ++first) {
        for (std::size_t second = first; second <= text.size(); ++second) {
            Crc32 crc;
            crc.Add(text.substr(0, first));
            crc.Add(text.substr(first, second - first));
            crc.Add(text.substr(second));
            EXPECT_EQ(crc.Value(), 0x414FA339u) << first << " " << second;
        }
    }
}

} // namespace
} // namespace orv::model
