/*
 * Parses registry text in the form Wine writes and checks the architecture from the header, the
 * lookup of keys and values without regard to case, and each value as a type with raw bytes.
 * WineRegistryFile takes the text itself, so no file on disk is needed. Strings are held as
 * UTF-16LE, which is why the expected data is built with Utf8ToUtf16LeBytes and a terminator of
 * two zero bytes.
 */
#include "platform/posix/wine_registry_file.h"

#include <gtest/gtest.h>

#include "text/encoding.h"

namespace corvane {
namespace {

// Hand-written in the form Wine writes, for what `reg add` cannot make.
const char* const kSystemReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to REGISTRY\\\\Machine\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Wow6432Node\\\\Game\\\\{ABC}_is1] 1797225993\n"
    "#time=1dd8b8bae3cbb36\n"
    "@=\"default\"\n"
    "\"DisplayName\"=\"Quote \\\" backslash \\\\ tab \\t \\x4e2d\\x6587 end\"\n"
    "\"Octal\"=\"a\\1b\\0012\"\n"
    "\"Expand\"=str(2):\"%ProgramFiles%\\\\Game\"\n"
    "\"Multi\"=str(7):\"one\\0two\\0\"\n"
    "\"Number\"=dword:00002713\n"
    "\"Blob\"=hex:01,02,ff,\\\n"
    "  10,20\n"
    "\"Wide\"=hex(1):48,00,69,00,00,00\n"
    "\"Empty\"=hex(1):\n"
    "\"Name with \\\"quote\\\"\"=\"q\"\n"
    "\"Surrogates\"=\"\\xd83d\\xde00\"\n"
    "\"Latin1\"=\"caf\xe9\"\n"
    "garbage line that Wine skips\n"
    "\"Broken\"=dword:\n"
    "\"Unclosed\"=\"no end\n"
    "\n"
    "[Software\\\\Wow6432Node\\\\Key\\] with bracket] 1\r\n"
    "\"Crlf\"=\"yes\"\r\n"
    "\n"
    "[Software\\\\Only\\\\Deep\\\\Leaf] 1\n"
    "#link\n"
    "\"SymbolicLinkValue\"=hex(6):41,00\n";

// Decodes all the bytes, so a stored terminator stays in the result as a trailing NUL.
std::string Text(const WineRegistryValue& value) {
    return Utf16LeBytesToUtf8(value.data);
}

TEST(WineRegistryFile, ReadsTheHeaderAndEveryValueForm) {
    const WineRegistryFile file(kSystemReg);
    EXPECT_EQ(file.Arch(), "win64");
    // The lookup is spelled in another case than the file; the path that comes back keeps the
    // file's own spelling.
    const auto key = file.FindKey("SOFTWARE\\wow6432node\\game\\{abc}_IS1");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->path, "Software\\Wow6432Node\\Game\\{ABC}_is1");

    struct Case {
        const char* name;
        std::uint32_t type;
        std::string data;
    };
    const std::string nul(2, '\0');
    // Octal escapes take at most three digits, so "\0012" is the character 1 followed by "2"; the
    // C++ literal is split there because a hex escape would swallow the next character.
    // dword:00002713 is stored low byte first, as 13 27 00 00. A hex(1) value is taken byte for
    // byte, so "Wide" brings its own terminator and "Empty" has none. The lone byte E9 is read as
    // Latin-1.
    const Case cases[] = {
        {"", kRegSz, Utf8ToUtf16LeBytes("default") + nul},
        {"displayname", kRegSz,
         Utf8ToUtf16LeBytes("Quote \" backslash \\ tab \t \u4e2d\u6587 end") + nul},
        {"Octal", kRegSz,
         Utf8ToUtf16LeBytes(std::string("a\x01"
                                        "b\x01"
                                        "2")) +
             nul},
        {"Expand", kRegExpandSz, Utf8ToUtf16LeBytes("%ProgramFiles%\\Game") + nul},
        {"Multi", kRegMultiSz, Utf8ToUtf16LeBytes(std::string("one\0two\0", 8)) + nul},
        {"Number", kRegDword, std::string("\x13\x27\0\0", 4)},
        {"Blob", kRegBinary, std::string("\x01\x02\xff\x10\x20", 5)},
        {"Wide", kRegSz, std::string("H\0i\0\0\0", 6)},
        {"Empty", kRegSz, ""},
        {"Name with \"quote\"", kRegSz, Utf8ToUtf16LeBytes("q") + nul},
        {"Surrogates", kRegSz, Utf8ToUtf16LeBytes("\U0001F600") + nul},
        {"Latin1", kRegSz, Utf8ToUtf16LeBytes("caf\u00e9") + nul},
    };
    for (const auto& c : cases) {
        // The empty name finds the default value, which the file writes as "@".
        const WineRegistryValue* value = key->FindValue(c.name);
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(value->type, c.type) << c.name;
        EXPECT_EQ(value->data, c.data) << c.name;
    }
    // The two escapes form one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    EXPECT_EQ(Text(*key->FindValue("Surrogates")), std::string("\U0001F600") + '\0');
    // Malformed lines are skipped, not guessed at.
    EXPECT_EQ(key->FindValue("Broken"), nullptr);
    EXPECT_EQ(key->FindValue("Unclosed"), nullptr);
    // The table has twelve rows, so an equal count shows that the malformed lines left no value
    // under any other name.
    EXPECT_EQ(key->values.size(), std::size(cases));
}

TEST(WineRegistryFile, FindsKeysByNameAndByTheirSubkeys) {
    const WineRegistryFile file(kSystemReg);
    // In the file the bracket inside the name is written "\]", so it neither ends the section
    // header nor separates two keys.
    const auto bracket = file.FindKey("Software\\Wow6432Node\\Key] WITH bracket");
    ASSERT_TRUE(bracket.has_value());
    ASSERT_NE(bracket->FindValue("Crlf"), nullptr);
    // The line ends in CR LF, and the CR must not become part of the value.
    EXPECT_EQ(bracket->FindValue("Crlf")->data, Utf8ToUtf16LeBytes("yes") + std::string(2, '\0'));

    // Wine writes no section for a key holding only subkeys; it exists all the same.
    EXPECT_TRUE(file.KeyExists("Software\\Only"));
    // A backslash at the end of the path is ignored.
    EXPECT_TRUE(file.KeyExists("software\\only\\deep\\"));
    EXPECT_FALSE(file.FindKey("Software\\Only").has_value());
    // "On" is only the beginning of the name "Only"; a parent key has to match a whole component.
    EXPECT_FALSE(file.KeyExists("Software\\On"));
    EXPECT_FALSE(file.KeyExists("Software\\Missing"));
    EXPECT_EQ(file.AllKeys().size(), 3U);
}

TEST(WineRegistryFile, IndexKeepsTheFirstOfRepeatedSectionsAndFindsSubkeysPastSiblings) {
    // "a b" and "a!" sort between "a" and "a\\c"; the subkey must still be seen.
    const WineRegistryFile file(
        "[a b] 1\n\"v\"=\"sibling\"\n"
        "[a!] 1\n"
        "[A\\\\C] 1\n\"v\"=\"first\"\n"
        "[a\\\\c] 2\n\"v\"=\"second\"\n");
    EXPECT_TRUE(file.KeyExists("a"));
    EXPECT_FALSE(file.KeyExists("a\\b"));
    const auto key = file.FindKey("a\\c");
    ASSERT_TRUE(key.has_value());
    // Without regard to case both sections name one key, and path and values come from the first.
    EXPECT_EQ(key->path, "A\\C");
    EXPECT_EQ(key->FindValue("v")->data, Utf8ToUtf16LeBytes("first") + std::string(2, '\0'));
}

TEST(WineRegistryFile, SurvivesFilesThatAreNotRegistries) {
    // Most of these texts break off in the middle of a construct; parsing, listing and looking up
    // must still return normally.
    for (const char* text : {"", "[", "[unclosed", "\"a\"=\"b\"", "#arch=win32",
                             "[k] 1\n\"v\"=hex:zz", "[k] 1\n\"v\"=hex(", "[k] 1\n\"v\"=\"\\x"}) {
        const WineRegistryFile file(text);
        (void)file.AllKeys();
        EXPECT_FALSE(file.KeyExists("nothing")) << text;
    }
    EXPECT_EQ(WineRegistryFile("#arch=win32\n[a] 1\n").Arch(), "win32");
}

}  // namespace
}  // namespace corvane
