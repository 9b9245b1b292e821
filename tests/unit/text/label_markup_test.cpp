#include "text/label_markup.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

// A text from outside shows as it came and opens no tag of the label, whatever case or
// nesting it tries.
TEST(LabelMarkup, EscapedTextOpensNoTag) {
    struct Case {
        std::string text;
        std::string markup;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"<link=http://evil.invalid/>Download</link>",
         "&lt;link=http://evil.invalid/&gt;Download&lt;/link&gt;"},
        {"<LINK=wnd:integrate>x</Link>", "&lt;LINK=wnd:integrate&gt;x&lt;/Link&gt;"},
        {"<b><i><u><color=clRed><p>", "&lt;b&gt;&lt;i&gt;&lt;u&gt;&lt;color=clRed&gt;&lt;p&gt;"},
        {"<br>", "&lt;br&gt;"},
        {"&lt; stays text", "&amp;lt; stays text"},
        {"a > b & c", "a &gt; b &amp; c"},
        {"Ошибка <ё>", "Ошибка &lt;ё&gt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string markup = EscapeLabelMarkup(c.text);
        EXPECT_EQ(markup, c.markup);
        EXPECT_EQ(markup.find('<'), std::string::npos);
        EXPECT_EQ(PlainTextFromLabelMarkup(markup), c.text);
    }
}

TEST(LabelMarkup, AMessageKeepsItsLineBreaksAsMarkUp) {
    EXPECT_EQ(LabelMarkupFromMessage("one\r\ntwo <br>\r\nthree"), "one<br>two &lt;br&gt;<br>three");
    // A lone CR or LF is no line break of a message; it stays as it came.
    EXPECT_EQ(LabelMarkupFromMessage("503 Busy\r[Game]\rVersion=999\n"),
              "503 Busy\r[Game]\rVersion=999\n");
    EXPECT_EQ(PlainTextFromLabelMarkup("a<BR>b<br><link=x>c</link>"), "a\r\nb\r\n<link=x>c</link>");
}

}  // namespace
}  // namespace corvane
