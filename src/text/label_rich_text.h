#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// How a link of a label is drawn: blue, purple while the mouse is over it, red once clicked.
enum class LinkLook { Normal, Hovered, Visited };

// A label's mark-up as the rich text a widget toolkit draws (an HTML subset). Only the
// label's own tags become tags; everything else, whatever it looks like, is text, so a
// document can never bring an image, a style sheet or a link of another form. Links point
// at "#N", their index in `targets`, so what a click reports is always a target read here
// and never an address the toolkit parsed.
struct LabelRichText {
    std::string html;
    std::vector<std::string> targets;  // by link index, entities read back
};

LabelRichText RichTextFromLabelMarkup(
    std::string_view markup, const std::function<LinkLook(std::size_t linkIndex)>& lookOf = {});

// The link index of an anchor that RichTextFromLabelMarkup wrote; -1 for anything else.
int LinkIndexFromAnchor(std::string_view anchor);

}  // namespace corvane
