/*
 * Runs tables of texts through the patch link code: one field taken out of an item by its number,
 * a list split into links, and one link built from three texts. The cases show the list's grammar
 * from the outside, with "|" or an unquoted blank between items and ";" between an item's name and
 * address. Links are compared whole and in order.
 */
#include "updateinfo/patch_links.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ExtractField, TakesTheNthFieldAsIfTheTextEndedWithTheSeparator) {
    struct Case {
        std::string text;
        int n;
        // Empty both for a blank field and for a number outside the text, so the result can't tell
        // "name;" from "name" when field 2 is asked for.
        std::string field;
    };
    const Case cases[] = {
        {"name;http://a", 1, "name"},
        {"name;http://a", 2, "http://a"},
        {"name;http://a", 3, ""},  // beyond the last field
        {"a;b;c", 2, "b"},
        {"name", 1, "name"},
        {"name", 2, ""},
        {"name;", 1, "name"},
        {"name;", 2, ""},
        {";http://a", 1, ""},
        {";http://a", 2, "http://a"},
        {"", 1, ""},
        {"a;b", 0, ""},
        {"a;b", -1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractField(';', c.text, c.n), c.field) << c.text << " #" << c.n;
    }
}

TEST(ParsePatchLinks, EveryItemGivesOneLink) {
    struct Case {
        std::string text;
        TPatchLinks links;
    };
    // An empty text gives no link, while an empty item between two bars still gives one.
    const Case cases[] = {
        {"", {}},
        {"One;http://one/f.exe|Two;http://two/f.exe",
         {MakeLink("One", "http://one/f.exe"), MakeLink("Two", "http://two/f.exe")}},
        // A "|" at the very end adds an empty link.
        {"One;http://one/f.exe|", {MakeLink("One", "http://one/f.exe"), MakeLink("", "")}},
        {"A;a||B;b", {MakeLink("A", "a"), MakeLink("", ""), MakeLink("B", "b")}},
        // An unquoted blank splits the item; quoting the whole item keeps it together.
        {"My Mirror;http://x/f.exe", {MakeLink("My", ""), MakeLink("Mirror", "http://x/f.exe")}},
        {"\"My Mirror;http://x/f.exe\"", {MakeLink("My Mirror", "http://x/f.exe")}},
        {"A;http://a;ignored;too", {MakeLink("A", "http://a")}},
        {"NameOnly", {MakeLink("NameOnly", "")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParsePatchLinks(c.text), c.links) << c.text;
    }
}

TEST(MakeLink, CutsEachTextTo255BytesWithoutSplittingACharacter) {
    const TLink ascii =
        MakeLink(std::string(300, 'm'), std::string(256, 'u'), std::string(255, 'a'));
    EXPECT_EQ(ascii.MirrorName, std::string(255, 'm'));
    EXPECT_EQ(ascii.Url, std::string(255, 'u'));
    EXPECT_EQ(ascii.UserAgent, std::string(255, 'a'));
    EXPECT_FALSE(ascii.Tried);

    std::string cyrillic;
    for (int i = 0; i < 200; ++i) {
        cyrillic += "я";  // two bytes each
    }
    // The 200 letters take 400 bytes. Byte 255 would be the first half of the 128th letter, so the
    // cut falls back to 127 whole letters, 254 bytes.
    const TLink cut = MakeLink(cyrillic, "", "");
    EXPECT_EQ(cut.MirrorName.size(), 254U);
    EXPECT_EQ(cut.MirrorName, cyrillic.substr(0, 254));
}

}  // namespace
}  // namespace corvane
