/*
 * Checks Base64 coding in both directions and the refusal of malformed text.
 */
#include "text/base64.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(Base64, RoundTripsEveryLengthRemainder) {
    // Paired by index with expected. One byte left over after groups of three gives two padding
    // signs, two give one. The last entry needs its explicit length because it begins with a NUL.
    const std::string cases[] = {"",     "f",     "fo",     "foo",
                                 "foob", "fooba", "foobar", std::string("\0\xff\x10", 3)};
    const std::string expected[] = {"",         "Zg==",     "Zm8=",     "Zm9v",
                                    "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy", "AP8Q"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Base64Encode(cases[i]), expected[i]);
        EXPECT_EQ(Base64Decode(expected[i]), cases[i]);
    }
}

TEST(Base64, RejectsMalformedText) {
    EXPECT_FALSE(Base64Decode("Zm9"));       // not a multiple of four
    EXPECT_FALSE(Base64Decode("Zm9v!A=="));  // outside the alphabet
    EXPECT_FALSE(Base64Decode("Zg==Zg=="));  // data after padding
    // Line breaks are skipped before the length counts: these ten characters hold eight of Base64.
    EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), "foobar");
}

}  // namespace
}  // namespace corvane
