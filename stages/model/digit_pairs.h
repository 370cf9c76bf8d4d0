// The two decimal digits of 0..99 written in one step: number writers halve their divisions.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>

namespace orv::model {

inline constexpr char kDigitPairs[] = "00010203040506070809"
                                      "10111213141516171819"
                                      "20212223242526272829"
                                      "30313233343536373839"
                                      "40414243444546474849"
                                      "50515253545556575859"
                                      "60616263646566676869"
                                      "70717273747576777879"
                                      "80818283848586878889"
                                      "90919293949596979899";

inline void PutDigitPair(char* at, std::uint32_t pair) {
    std::memcpy(at, kDigitPairs + 2 * pair, 2);
}

inline constexpr std::uint32_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                                 100000, 1000000, 10000000, 100000000, 1000000000};

// The number of decimal digits of `value`, one for zero: floor(log10) guessed from the bit
// length (log10 2 ~ 1233 / 4096), then corrected by one comparison, with no loop.
inline int DigitCount(std::uint32_t value) {
    value |= 1;
    const int guess = (32 - std::countl_zero(value)) * 1233 >> 12;
    return guess + (value >= kPowersOfTen[guess] ? 1 : 0);
}

// Numbers are written in place from their last digit leftwards, their length counted first: the
// digits are never read back, which would wait for the small stores that wrote them.

// The last `count` digits of `value` (leading zeros kept) before `end`; `value` keeps the digits
// left over. Returns the first digit written.
template <std::unsigned_integral Unsigned>
char* PutLastDigitsBefore(char* end, Unsigned& value, int count) {
    for (; count >= 2; count -= 2) {
        end -= 2;
        PutDigitPair(end, static_cast<std::uint32_t>(value % 100));
        value /= 100;
    }
    if (count == 1) {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return end;
}

// Every digit of `value`, at least one, before `end`. Returns the first.
inline char* PutDigitsBefore(char* end, std::uint32_t value) {
    while (value >= 100) {
        end -= 2;
        PutDigitPair(end, value % 100);
        value /= 100;
    }
    if (value >= 10) {
        end -= 2;
        PutDigitPair(end, value);
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

} // namespace orv::model
