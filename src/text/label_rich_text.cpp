/*
 * Turns label mark-up into HTML for a widget. RichTextFromLabelMarkup makes one Converter per
 * call, whose Convert walks the text from left to right and lets Tag or Entity take what it
 * recognises at the current position; whatever they refuse goes out one character at a time
 * through AppendHtmlText. Link targets never reach the HTML: they are collected in a list and the
 * HTML carries only "#N". After a click, LinkIndexFromAnchor turns that anchor back into the index
 * for the same list.
 */
#include "text/label_rich_text.h"

#include <array>
#include <cctype>
#include <optional>

#include "text/label_markup.h"
#include "text/string_utils.h"

namespace corvane {
namespace {

// Its length also marks where the target starts, so the prefix test and the cut in Tag stay in
// step.
constexpr std::string_view kLinkOpen = "<link=";

// The colours of a link's three looks.
std::string_view LinkColour(LinkLook look) {
    // Normal leaves the switch and takes the blue below, which also serves a value outside the
    // enum.
    switch (look) {
        case LinkLook::Hovered:
            return "#800080";
        case LinkLook::Visited:
            return "#ff0000";
        case LinkLook::Normal:
            break;
    }
    return "#0000ff";
}

// Escapes text for HTML. Bytes other than these four are copied unchanged, so the bytes of a
// multi-byte UTF-8 character can be passed in one by one.
void AppendHtmlText(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
}

// A colour the label accepts: a name of letters, or "#" with 3 or 6 hex digits. Anything
// else would reach the style attribute as written.
bool IsSafeColour(std::string_view colour) {
    // With only letters, or "#" and hex digits, let through, a quote or semicolon cannot end the
    // attribute or add a second style property.
    if (colour.empty() || colour.size() > 32) {
        return false;
    }
    if (colour.front() == '#') {
        const std::string_view digits = colour.substr(1);
        // "#fff" and "#0000ff" pass; "#ffff" has four digits and is refused.
        if (digits.size() != 3 && digits.size() != 6) {
            return false;
        }
        for (const char c : digits) {
            if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
                return false;
            }
        }
        return true;
    }
    for (const char c : colour) {
        if (std::isalpha(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

// The simple tags, with what they become.
struct SimpleTag {
    // Matched in any case and always including its ">", so "<b>" cannot match the start of "<br>".
    std::string_view markup;
    // Written in place of the input, so "<BR>" comes out as "<br>".
    std::string_view html;
};
// These tags are copied without tracking whether they are paired; only links and colours have
// state in Converter.
constexpr std::array<SimpleTag, 9> kSimpleTags = {{
    {"<br>", "<br>"},
    {"<b>", "<b>"},
    {"</b>", "</b>"},
    {"<i>", "<i>"},
    {"</i>", "</i>"},
    {"<u>", "<u>"},
    {"</u>", "</u>"},
    {"<p>", "<p>"},
    {"</p>", "</p>"},
}};

class Converter {
  public:
    // Keeps a reference to lookOf, not a copy, so the function must outlive the converter.
    explicit Converter(const std::function<LinkLook(std::size_t)>& lookOf) : lookOf_(lookOf) {}

    // Good for one call per object, since the result is moved out at the end and the link state is
    // not reset.
    LabelRichText Convert(std::string_view markup) {
        std::size_t pos = 0;
        while (pos < markup.size()) {
            const std::string_view rest = markup.substr(pos);
            if (rest.front() == '<') {
                // A length of 0 means that nothing was written and the "<" is ordinary text. Any
                // other length is at least 3, so the loop always advances.
                if (const std::size_t used = Tag(rest)) {
                    pos += used;
                    continue;
                }
            } else if (rest.front() == '&') {
                if (const std::size_t used = Entity(rest)) {
                    pos += used;
                    continue;
                }
            }
            // Only one character is taken, so a tag later in the text is still found: in "<<b>"
            // the first "<" becomes "&lt;" and "<b>" is then read as a tag.
            AppendHtmlText(result_.html, rest.substr(0, 1));
            ++pos;
        }
        CloseOpenSpans();
        return std::move(result_);
    }

  private:
    // The length of the tag at the front of text, 0 when it is none of the label's.
    std::size_t Tag(std::string_view text) {
        for (const SimpleTag& tag : kSimpleTags) {
            if (StartsWithIgnoreCase(text, tag.markup)) {
                result_.html += tag.html;
                return tag.markup.size();
            }
        }
        // The first ">" ends the tag. A target that contains ">" must therefore carry it as
        // "&gt;", which is read back below.
        const std::size_t close = text.find('>');
        if (close == std::string_view::npos) {
            return 0;
        }
        // Links do not nest: inside an open link a second "<link=" gets 0 from this method and is
        // shown as text.
        if (StartsWithIgnoreCase(text, kLinkOpen) && !inLink_) {
            // Entities are read back here, so "<link=a&amp;b>" stores the target "a&b".
            const std::string target =
                PlainTextFromLabelMarkup(text.substr(kLinkOpen.size(), close - kLinkOpen.size()));
            // Taken before the push, so the first link is 0 and the number in "#N" equals the
            // target's position in the list.
            const std::size_t index = result_.targets.size();
            result_.targets.push_back(target);
            // lookOf is asked once for each link, in the order of the text; an empty function
            // gives every link the normal look.
            const LinkLook look = lookOf_ ? lookOf_(index) : LinkLook::Normal;
            result_.html += "<a href=\"#" + std::to_string(index) + "\" style=\"color:";
            result_.html += LinkColour(look);
            result_.html += "; text-decoration:underline\">";
            inLink_ = true;
            return close + 1;
        }
        // Without an open link this is not a tag, and "</link>" is shown as text.
        if (StartsWithIgnoreCase(text, "</link>") && inLink_) {
            result_.html += "</a>";
            inLink_ = false;
            // The length of "</link>".
            return 7;
        }
        if (StartsWithIgnoreCase(text, "<color=")) {
            // The prefix "<color=" has 7 characters and no ">", so close is at least 7 and the
            // length cannot wrap; "<color=>" gives an empty colour, which is refused.
            const std::string_view colour = text.substr(7, close - 7);
            if (!IsSafeColour(colour)) {
                return 0;
            }
            result_.html += "<span style=\"color:";
            result_.html += AsciiLower(colour);
            result_.html += "\">";
            ++openSpans_;
            return close + 1;
        }
        if (StartsWithIgnoreCase(text, "</color>")) {
            // A closing tag with no open span writes nothing but is still consumed, so it does not
            // show up as text.
            if (openSpans_ > 0) {
                result_.html += "</span>";
                --openSpans_;
            }
            return 8;
        }
        return 0;
    }

    // The label's three entities pass as they are; a lone "&" is text.
    std::size_t Entity(std::string_view text) {
        // Matched in lower case only. Another entity such as "&quot;" is refused, so its "&" is
        // escaped and the label shows it as typed.
        for (const std::string_view entity : {"&amp;", "&lt;", "&gt;"}) {
            if (text.starts_with(entity)) {
                result_.html += entity;
                return entity.size();
            }
        }
        return 0;
    }

    // Writes the end tags that the mark-up left out, so that an unclosed link or colour does not
    // run on past this label's HTML.
    void CloseOpenSpans() {
        if (inLink_) {
            result_.html += "</a>";
        }
        for (; openSpans_ > 0; --openSpans_) {
            result_.html += "</span>";
        }
    }

    // Gives the look for a link index; may be empty.
    const std::function<LinkLook(std::size_t)>& lookOf_;
    LabelRichText result_;
    // True between a link's "<a>" and its "</a>"; it keeps links from nesting and "</a>" from
    // being written without a start.
    bool inLink_ = false;
    // Colour spans opened and not yet closed; never below 0.
    int openSpans_ = 0;
};

}  // namespace

LabelRichText RichTextFromLabelMarkup(std::string_view markup,
                                      const std::function<LinkLook(std::size_t)>& lookOf) {
    return Converter(lookOf).Convert(markup);
}

int LinkIndexFromAnchor(std::string_view anchor) {
    // Between 2 and 10 characters means "#" and one to nine digits, so the largest value,
    // 999999999, fits a 32-bit int.
    if (anchor.size() < 2 || anchor.size() > 10 || anchor.front() != '#') {
        return -1;
    }
    int index = 0;
    for (const char c : anchor.substr(1)) {
        if (c < '0' || c > '9') {
            return -1;
        }
        // For "#12" the index goes 0, 1, 12.
        index = index * 10 + (c - '0');
    }
    // The number is not compared with any list, so the caller must check it against the size of
    // targets before using it.
    return index;
}

}  // namespace corvane
