// Text set inside SVG drawings and the HTML index page: the characters that markup reads as its
// own are written as entities, so that any case or model name shows as typed.
#pragma once

#include <string>
#include <string_view>

namespace orv::solver {

std::string MarkupText(std::string_view text);

} // namespace orv::solver
