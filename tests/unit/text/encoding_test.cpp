/*
 * Checks the conversions between UTF-8, UTF-16 and code page 1251, and how DecodeText tells the
 * encoding of a file from its bytes.
 */
#include "text/encoding.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(Encoding, DecodesEveryKindOfFile) {
    struct Case {
        std::string bytes;
        std::string text;
        TextEncoding encoding;
    };
    // Explicit lengths keep the NUL bytes, which would otherwise end the literal. A byte-order
    // mark is stripped from the text. Without one, bytes that are not valid UTF-8 are read as
    // 1251: CF opens a two-byte character, but F0 cannot continue it.
    const Case cases[] = {
        {"\xEF\xBB\xBF[a]", "[a]", TextEncoding::Utf8Bom},
        {std::string("\xFF\xFE[\0a\0]\0", 8), "[a]", TextEncoding::Utf16LeBom},
        {std::string("[\0a\0]\0", 6), "[a]", TextEncoding::Utf16Le},
        {std::string("\xFE\xFF\0[\0a\0]\x04\x1F", 10), "[a]\xD0\x9F", TextEncoding::Utf16BeBom},
        {std::string("\0[\0a\0]", 6), "[a]", TextEncoding::Utf16Be},
        {"\xD0\x9F\xD1\x80", "\xD0\x9F\xD1\x80", TextEncoding::Utf8},  // "Пр" in UTF-8
        {"\xCF\xF0", "\xD0\x9F\xD1\x80", TextEncoding::Cp1251},        // "Пр" in 1251
        {"", "", TextEncoding::Utf8},
    };
    for (const auto& c : cases) {
        const DecodedText decoded = DecodeText(c.bytes);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.encoding, c.encoding);
    }
}

TEST(Encoding, Utf16KeepsCharactersOutsideTheBasicPlane) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600
    const std::string bytes = Utf8ToUtf16LeBytes(emoji);
    // 1F600 less 10000 is F600, which splits into the surrogates D83D and DE00, each stored low
    // byte first.
    EXPECT_EQ(bytes, std::string("\x3D\xD8\x00\xDE", 4));
    EXPECT_EQ(Utf16LeBytesToUtf8(bytes), emoji);
}

TEST(Encoding, MalformedInputBecomesReplacementCharacter) {
    EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");                          // lone surrogate
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("\xC0\x80")), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
    EXPECT_EQ(Utf16LeBytesToUtf8(std::string("a\0b", 3)), "a");  // odd byte ignored
    // UTF-8 with a byte-order mark: each malformed byte alone, the valid text around it kept.
    const std::string repaired = "a\xEF\xBF\xBD\xEF\xBF\xBD\xD0\x9F\xEF\xBF\xBD\xEF\xBF\xBDz";
    // The mark settles the encoding as UTF-8, so bad bytes are repaired instead of switching to
    // 1251. The literal is split because "a" is a hex digit and would extend \xBF.
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF"
                         "a\xC0\x80\xD0\x9F\xED\xA0z")
                  .text,
              repaired);
}

TEST(Encoding, Cp1251RefusesCharactersItLacks) {
    EXPECT_EQ(Utf8ToCp1251("\xD0\x9F\xE2\x84\x96"), "\xCF\xB9");  // "П№"
    EXPECT_FALSE(Utf8ToCp1251("\xE2\x98\x83").has_value());       // snowman
    EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xEF\xBF\xBD");              // unassigned byte
}

TEST(Encoding, TruncationNeverSplitsACharacter) {
    const std::string text = "ab\xD0\x9F";  // "abП"
    // The limit counts bytes: the third would be half of the two-byte letter, so the cut moves
    // back to 2.
    EXPECT_EQ(TruncateUtf8(text, 3), "ab");
    EXPECT_EQ(TruncateUtf8(text, 4), text);
    EXPECT_EQ(TruncateUtf8(text, 0), "");
}

}  // namespace
}  // namespace corvane
