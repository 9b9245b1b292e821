#include "text/delimited_list.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Items = std::vector<std::string>;

TEST(DelimitedList, SplitsByTheOneRule) {
    struct Case {
        std::string text;
        char delimiter;
        Items items;
    };
    const Case cases[] = {
        {"", ',', {}},
        {"   ", ',', {}},
        {"main,help", ',', {"main", "help"}},
        {"main, help", ',', {"main", "help"}},
        {"a b", ',', {"a", "b"}},                         // a blank ends an unquoted item
        {"\"a b\",c", ',', {"a b", "c"}},                 // quotes keep blanks
        {"\"say \"\"hi\"\"\"", ',', {"say \"hi\""}},      // doubled quote
        {"\"open to the end", ',', {"open to the end"}},  // unclosed quote
        {"a,", ',', {"a", ""}},                           // trailing delimiter
        {"a, ", ',', {"a"}},                              // delimiter not last: no empty item
        {"a,,b", ',', {"a", "", "b"}},
        {"a, ,b", ',', {"a", "", "b"}},
        {",a", ',', {"", "a"}},
        {"x;1|y;2|", '|', {"x;1", "y;2", ""}},
        {"a,b|c", '|', {"a,b", "c"}},
        {"\"ab\"cd", ',', {"ab", "cd"}},
        {std::string("a,b\0,c", 6), ',', {"a", "b"}},  // NUL ends the text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitDelimitedList(c.text, c.delimiter), c.items) << '"' << c.text << '"';
    }
}

TEST(DelimitedList, StopsAfterTheMostItemsAsked) {
    EXPECT_EQ(SplitDelimitedList("a|b|c|d", '|', 2), (Items{"a", "b"}));
    EXPECT_EQ(SplitDelimitedList("a|", '|', 1), (Items{"a"}));  // no empty item past the cap
    EXPECT_EQ(SplitDelimitedList("a|", '|', 2), (Items{"a", ""}));
    EXPECT_EQ(SplitDelimitedList("a|b", '|', 0), (Items{}));
}

}  // namespace
}  // namespace corvane
