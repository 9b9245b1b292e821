/*
 * Expands a pattern in one pass from left to right. Inserted arguments are not scanned again, so a
 * "%s" inside one stays text.
 */
#include "text/text_format.h"

#include <vector>

namespace corvane {

std::string FormatArg::AsText() const {
    if (const auto* text = std::get_if<std::string>(&value_)) {
        return *text;
    }
    return std::to_string(std::get<std::int64_t>(value_));
}

std::string FormatText(std::string_view pattern, std::initializer_list<FormatArg> args) {
    const std::vector<FormatArg> list(args);
    std::size_t next = 0;
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const char kind = pattern[i + 1];
        if (kind == '%') {
            out += '%';
            ++i;
        } else if ((kind == 's' || kind == 'd') && next < list.size()) {
            // The letter is not checked against the argument's type: "%d" given a text inserts
            // that text.
            out += list[next++].AsText();
            ++i;
        } else {
            // Only the "%" is copied here; the next turn copies the character after it.
            out += c;
        }
    }
    return out;
}

}  // namespace corvane
