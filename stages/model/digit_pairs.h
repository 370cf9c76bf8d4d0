// The two decimal digits of 0..99 written in one step: number writers halve their divisions.
#pragma once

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

} // namespace orv::model
