#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(WindowsCommandLine, SplitsByTheRulesOfWindowsPrograms) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"/VERYSILENT /DIR=x", {"/VERYSILENT", "/DIR=x"}},
        {"\"C:\\Program Files\\Game\" next", {"C:\\Program Files\\Game", "next"}},
        {"/DIR=\"C:\\A B\"", {"/DIR=C:\\A B"}},
        {"a\\\\b c\\d", {"a\\\\b", "c\\d"}},   // backslashes without a quote stay
        {"\"a\\\\\" b", {"a\\", "b"}},         // 2n backslashes, then a closing quote
        {"a\\\"b", {"a\"b"}},                  // 2n+1 backslashes: a literal quote
        {"\"a \"\"b\"\" c\"", {"a \"b\" c"}},  // "" inside quotes
        {"\"\"", {""}},                        // an empty argument
        {"\"unclosed arg", {"unclosed arg"}},
        {"x & del y | z > w", {"x", "&", "del", "y", "|", "z", ">", "w"}},  // no shell meaning
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitWindowsCommandLine(c.text), c.args) << c.text;
    }
}

}  // namespace
}  // namespace corvane
