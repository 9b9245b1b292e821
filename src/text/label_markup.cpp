/*
 * Turns plain messages into label markup and back, with one entity table serving both directions.
 * Text that went through LabelMarkupFromMessage comes back unchanged from
 * PlainTextFromLabelMarkup.
 */
#include "text/label_markup.h"

#include <array>
#include <utility>

#include "text/string_utils.h"

namespace corvane {
namespace {

// Read back in one pass from the left, so "&amp;lt;" gives "&lt;" and not "<".
constexpr std::array<std::pair<char, std::string_view>, 3> kEntities = {{
    {'&', "&amp;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
}};

}  // namespace

std::string EscapeLabelMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Looks at input characters only, so the "&" of an entity just written is not escaped again.
    for (const char c : text) {
        bool replaced = false;
        for (const auto& [character, entity] : kEntities) {
            if (c == character) {
                out += entity;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += c;
        }
    }
    return out;
}

std::string LabelMarkupFromMessage(std::string_view message) {
    // Escaping comes first; the other way round, the "<br>" put in here would itself turn into
    // "&lt;br&gt;". A lone CR or LF is left as it is.
    return ReplaceAllIgnoreCase(EscapeLabelMarkup(message), "\r\n", "<br>");
}

std::string PlainTextFromLabelMarkup(std::string_view markup) {
    std::string out;
    out.reserve(markup.size());
    std::size_t pos = 0;
    while (pos < markup.size()) {
        const std::string_view rest = markup.substr(pos);
        // The tag matches in either case, the entities below only in lower case.
        if (StartsWithIgnoreCase(rest, "<br>")) {
            out += "\r\n";
            pos += 4;
            continue;
        }
        bool replaced = false;
        for (const auto& [character, entity] : kEntities) {
            if (rest.starts_with(entity)) {
                out += character;
                pos += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // Anything else, such as another tag or an unknown entity, is copied character by
            // character.
            out += markup[pos++];
        }
    }
    return out;
}

}  // namespace corvane
