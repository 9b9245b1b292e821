/*
 * Checks hexadecimal output for byte strings and for numbers, where the caller chooses width and
 * letter case.
 */
#include "text/hex_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace corvane {
namespace {

TEST(HexText, BytesGiveTwoLowerCaseDigitsEach) {
    EXPECT_EQ(HexText(std::string("\x00\x0F\xA5\xFF", 4)), "000fa5ff");
    EXPECT_EQ(HexText(""), "");
}

TEST(HexNumber, PadsToTheWidthAndNeverCutsTheValue) {
    struct Case {
        std::uint64_t value;
        std::size_t minDigits;
        HexCase letters;
        const char* expected;
    };
    // The width is a minimum: BEEF keeps four digits when asked for two and gains two zeros when
    // asked for six. Zero gives one digit even at width 0.
    const Case cases[] = {
        {0, 0, HexCase::Upper, "0"},
        {0, 4, HexCase::Upper, "0000"},
        {0xBEEF, 2, HexCase::Upper, "BEEF"},
        {0xBEEF, 6, HexCase::Lower, "00beef"},
        {UINT64_MAX, 16, HexCase::Lower, "ffffffffffffffff"},
        {0x1234567890ABCDEFULL, 0, HexCase::Upper, "1234567890ABCDEF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexNumber(c.value, c.minDigits, c.letters), c.expected) << c.expected;
    }
}

}  // namespace
}  // namespace corvane
