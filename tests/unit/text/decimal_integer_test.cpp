/*
 * Checks that ParseDecimalInt32 takes an optional sign and decimal digits and nothing else.
 */
#include "text/decimal_integer.h"

#include <gtest/gtest.h>

#include <climits>

namespace corvane {
namespace {

TEST(DecimalInteger, AcceptsOnlyPlainSigned32BitDecimals) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Leading zeros do not mean octal, and both ends of the range are tried with their first
    // neighbour outside. Hexadecimal is refused here, while the release descriptor's Version
    // accepts 0x10 as 16.
    const Case cases[] = {
        {"0", 0},
        {"12", 12},
        {"-1", -1},
        {"+7", 7},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"3000000000", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"1.5", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDecimalInt32(c.text), c.value) << c.text;
    }
}

}  // namespace
}  // namespace corvane
