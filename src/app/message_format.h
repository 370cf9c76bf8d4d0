// Messages built from format texts with a %d and a %s placeholder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::app {

// Fills every %d with `number` in signed decimal and every %s with `text`.
std::string FormatMessage(std::string_view format, std::int64_t number, std::string_view text);

} // namespace orv::app
