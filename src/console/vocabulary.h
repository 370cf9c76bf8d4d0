// The fixed shapes in which a calculation talks to the user: the banner, bracketed status lines in
// the manner of a start-up log, the note line and the alert tone. Each fragment is written in its
// own colour.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/colors.h"

namespace orv::console {

struct StatusTag {
    std::string_view text;
    std::uint8_t color;
};

inline constexpr StatusTag kTagOk{" OK ", colors::kLightGreen};
inline constexpr StatusTag kTagNo{" NO ", colors::kLightRed};
inline constexpr StatusTag kTagComplete{" 100% ", colors::kLightCyan};

inline constexpr std::uint16_t kBootLinePauseMs = 500;
inline constexpr std::uint16_t kAlertFrequency = 1500;
inline constexpr std::uint16_t kAlertMs = 500;

// 22 rows from the cursor; light grey afterwards.
void WriteBanner();
// "   [tag]" + verb in white + subject in light blue + "."; light grey afterwards.
void WriteStatusLine(StatusTag tag, std::string_view verb, std::string_view subject);
// "   [tag]" + sentence in white; white stays in force.
void WriteStatusLine(StatusTag tag, std::string_view sentence);
// A finished start-up step, then the start-up log's pause.
void WriteBootLine(std::string_view subject);
// The text in yellow between light-grey parentheses, indented twelve columns.
void WriteNoteLine(std::string_view text);
void SoundAlert();

} // namespace orv::console
