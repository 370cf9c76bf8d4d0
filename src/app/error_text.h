// The one-line display of an error: heading, a bare line feed, the message, a closing period.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::app {

inline constexpr std::size_t kMaxErrorTextLength = 255;

std::string ErrorText(std::uint64_t address, std::string_view className, std::string_view message);

// The address as 16 uppercase hexadecimal digits with leading zeros.
std::string HexAddress(std::uint64_t address);

} // namespace orv::app
