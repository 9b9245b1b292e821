/*
 * Walks the text once from left to right, reading one item per pass and then stepping over the
 * blanks and at most one delimiter behind it. Each pass starts on a non-blank character.
 */
#include "text/delimited_list.h"

namespace corvane {
namespace {

bool IsBlank(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

}  // namespace

std::vector<std::string> SplitDelimitedList(std::string_view text, char delimiter,
                                            std::size_t maxItems) {
    // The cut also keeps the loop moving: a NUL is neither a blank nor above 32, so an unquoted
    // item starting there would stay empty and pos would never advance.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    std::vector<std::string> items;
    std::size_t pos = 0;
    const std::size_t end = text.size();
    while (pos < end && IsBlank(text[pos])) {
        ++pos;
    }
    while (pos < end && items.size() < maxItems) {
        std::string item;
        if (text[pos] == '"') {
            ++pos;
            // A quote that is never closed takes everything up to the end of the text.
            while (pos < end) {
                if (text[pos] == '"') {
                    if (pos + 1 < end && text[pos + 1] == '"') {
                        item += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                item += text[pos++];
            }
        } else {
            const std::size_t start = pos;
            while (pos<end&& static_cast<unsigned char>(text[pos])> 32 && text[pos] != delimiter) {
                ++pos;
            }
            item.assign(text.substr(start, pos - start));
        }
        items.push_back(std::move(item));
        while (pos < end && IsBlank(text[pos])) {
            ++pos;
        }
        // The delimiter is optional: "a b" gives two items, as does a quoted item with text right
        // behind its closing quote. In "a,,b" the second comma starts the next pass and yields the
        // empty item.
        if (pos < end && text[pos] == delimiter) {
            // The loop ends before it could read an item after a final delimiter, so "a," gets its
            // empty second item here.
            if (pos + 1 == end && items.size() < maxItems) {
                items.emplace_back();
            }
            do {
                ++pos;
            } while (pos < end && IsBlank(text[pos]));
        }
    }
    return items;
}

}  // namespace corvane
