/*
 * Fills the placeholders in one pass over the format, so a "%d" inside the inserted text stays as
 * it is. Other percent signs are copied: "%%d" with 5 gives "%5".
 */
#include "app/message_format.h"

namespace orv::app {

std::string FormatMessage(std::string_view format, std::int64_t number, std::string_view text) {
    std::string message;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
            message += std::to_string(number);
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            message.append(text);
            ++i;
        } else {
            message.push_back(format[i]);
        }
    }
    return message;
}

} // namespace orv::app
