/*
 * Checks the conversion of label markup to HTML for display. Known tags are translated and
 * everything else is escaped to show as text. A link's target stays out of the HTML: the anchor
 * holds just its index, which LinkIndexFromAnchor turns back into a position in targets.
 */
#include "text/label_rich_text.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

struct RichCase {
    const char* markup;
    const char* html;
};

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, KeepsTheLabelsTagsAndShowsEverythingElseAsText) {
    EXPECT_EQ(RichTextFromLabelMarkup(GetParam().markup).html, GetParam().html);
}

// Index 0 in the normal look, which is also the look used when no callback is given.
constexpr const char* kLinkStart =
    "<a href=\"#0\" style=\"color:#0000ff; text-decoration:underline\">";

// Tag names match in any case and come out in lower case. A colour value with more than a name or
// hex digits makes the whole opening tag text, and its closing tag is dropped. The entities &amp;,
// &lt; and &gt; stand for their characters, while others such as &nbsp; are shown literally.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextTest,
    ::testing::Values(
        RichCase{"plain", "plain"}, RichCase{"a<BR>b<Br>c", "a<br>b<br>c"},
        RichCase{"<B>bold</b> <i>it</I> <u>u</U> <P>para</p>",
                 "<b>bold</b> <i>it</i> <u>u</u> <p>para</p>"},
        RichCase{"<color=Red>r</COLOR> <color=#A0b>h</color>",
                 "<span style=\"color:red\">r</span> <span style=\"color:#a0b\">h</span>"},
        // What a document could try: other tags, styles, images, entities of its own.
        RichCase{"<img src=\"file:///etc/passwd\">",
                 "&lt;img src=&quot;file:///etc/passwd&quot;&gt;"},
        RichCase{"<color=red;background:url(x)>t</color>", "&lt;color=red;background:url(x)&gt;t"},
        RichCase{"<a href=\"http://x\">x</a>", "&lt;a href=&quot;http://x&quot;&gt;x&lt;/a&gt;"},
        RichCase{"&nbsp;&amp;&lt;b&gt; & x", "&amp;nbsp;&amp;&lt;b&gt; &amp; x"},
        RichCase{"<color=red>open <b>tags", "<span style=\"color:red\">open <b>tags</span>"},
        RichCase{"<link=unclosed", "&lt;link=unclosed"}),
    [](const auto& param) { return std::to_string(param.index); });

TEST(RichTextLinks, LinksCarryTheirIndexAndTheirTargetReadBack) {
    const LabelRichText text = RichTextFromLabelMarkup(
        "x <LINK=http://a/?p=1&amp;q=&lt;2&gt;>go</Link> <link=wnd:integrate>i</link>");
    // Entities in a target are decoded, so the caller gets the address as it is meant to be
    // opened.
    EXPECT_EQ(text.targets, (std::vector<std::string>{"http://a/?p=1&q=<2>", "wnd:integrate"}));
    EXPECT_EQ(text.html.substr(0, 2 + std::string(kLinkStart).size()),
              std::string("x ") + kLinkStart);
    EXPECT_NE(text.html.find("<a href=\"#1\""), std::string::npos);
    EXPECT_EQ(LinkIndexFromAnchor("#1"), 1);
    // The anchor must be a hash sign and digits to the very end. A number too large for an int is
    // refused as well; -1 cannot clash with a link, as indexes start at 0.
    for (const char* bad : {"", "#", "1", "#1x", "http://a", "#99999999999"}) {
        EXPECT_EQ(LinkIndexFromAnchor(bad), -1) << bad;
    }
}

TEST(RichTextLinks, EachLinkIsDrawnInTheColourOfItsLook) {
    const LabelRichText text = RichTextFromLabelMarkup(
        "<link=a>a</link><link=b>b</link><link=c>c</link>", [](std::size_t index) {
            return index == 0   ? LinkLook::Normal
                   : index == 1 ? LinkLook::Hovered
                                : LinkLook::Visited;
        });
    // The position of a colour in the HTML tells which link has it: the three links come in order,
    // so blue must precede purple and purple red.
    const auto at = [&](const char* colour) { return text.html.find(colour); };
    EXPECT_LT(at("#0000ff"), at("#800080"));
    EXPECT_LT(at("#800080"), at("#ff0000"));
    // A link inside a link is text: the label knows no nesting.
    EXPECT_EQ(RichTextFromLabelMarkup("<link=a>x<link=b>y</link>").targets.size(), 1U);
}

}  // namespace
}  // namespace corvane
