/*
 * Checks the parser that turns INI text into a 32-bit integer, or into no value when any part of
 * the text does not fit.
 */
#include "settings/ini_value.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(IniValue, ReadsIntegersInEveryWrittenForm) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Hex digits fill the 32-bit pattern, so $FFFFFFFF is accepted and gives -1, while a ninth
    // digit is refused. Decimals must lie in the signed range: 2147483647 passes and 2147483648
    // does not. A prefix or sign without digits is no number.
    const Case cases[] = {
        {"80", 80},
        {"-1", -1},
        {"+7", 7},
        {"0x50", 80},
        {"0X1F", 31},
        {"$10", 16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"3128x", std::nullopt},
        {"yes", std::nullopt},
        {"true", std::nullopt},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"1 2", std::nullopt},
        {"-", std::nullopt},
        // A sign belongs to decimal numbers only.
        {"-$10", std::nullopt},
        {"+$10", std::nullopt},
        {"-0x10", std::nullopt},
        {"$-10", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseIniInteger(c.text), c.value) << c.text;
    }
}

}  // namespace
}  // namespace corvane
