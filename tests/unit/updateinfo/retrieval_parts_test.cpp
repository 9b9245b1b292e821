// The pure pieces of the retrieval: addresses, the scrambler, the document choice, the
// reserve list, the key list, the ZIP header check and SHA-256.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/loopback_mirror.h"
#include "support/temp_dir.h"
#include "text/base64.h"
#include "updateinfo/file_sha256.h"
#include "updateinfo/mirror_list.h"
#include "updateinfo/package_address.h"
#include "updateinfo/retrieval_settings.h"
#include "updateinfo/scrambler.h"
#include "updateinfo/trusted_publisher_keys.h"
#include "updateinfo/version_document_choice.h"
#include "updateinfo/zip_package_reader.h"

namespace corvane {
namespace {

// Addresses are cut after the last slash, so ParserPackageUrl stays on the mirror and in the
// folder of the info package. The GUID loses its braces in the file name, and an empty test server
// means localhost.
TEST(PackageAddress, FollowsTheServerLayout) {
    EXPECT_EQ(ExtractUrlFilePath("http://h/a/b.zip"), "http://h/a/");
    EXPECT_EQ(ExtractUrlFilePath("http://h/a/"), "http://h/a/");
    EXPECT_EQ(ExtractUrlFilePath("no slash"), "");
    const std::string guid = "{11111111-2222-3333-4444-555555555555}";
    const std::string info = InfoPackageUrl("http://m.invalid/versioninfo/", guid);
    EXPECT_EQ(info, "http://m.invalid/versioninfo/11111111-2222-3333-4444-555555555555.zip");
    EXPECT_EQ(ParserPackageUrl(info), "http://m.invalid/versioninfo/Parser.zip");
    EXPECT_EQ(TestServerPackageUrl("", guid),
              "http://localhost/11111111-2222-3333-4444-555555555555.zip");
    EXPECT_EQ(TestServerPackageUrl("10.0.0.5", guid),
              "http://10.0.0.5/11111111-2222-3333-4444-555555555555.zip");
}

TEST(BuiltInMirrors, AreSixteenAddressesOfTheRightKinds) {
    const TStrArr mirrors = BuiltInMirrors();
    // Stops the test on a wrong count; a list that is too short would make the fixed indexes below
    // read out of range.
    ASSERT_EQ(mirrors.size(), 16u);
    EXPECT_TRUE(mirrors[0].starts_with("https://"));
    EXPECT_TRUE(mirrors[0].ends_with("/versioninfo/master/"));
    EXPECT_TRUE(mirrors[1].starts_with("https://"));
    EXPECT_TRUE(mirrors[1].ends_with("/versioninfo/raw/master/"));
    for (std::size_t i = 2; i < mirrors.size(); ++i) {
        EXPECT_TRUE(mirrors[i].starts_with("http://")) << mirrors[i];
        EXPECT_TRUE(mirrors[i].ends_with("/versioninfo/")) << mirrors[i];
    }
    EXPECT_TRUE(DecodeReserveListUrl(BuiltInReserveListUrlBase64()).starts_with("http://"));
    // Text that doesn't decode gives an empty address and no exception.
    EXPECT_EQ(DecodeReserveListUrl("not base64!"), "");
}

TEST(ReserveList, SplitsAtEveryKindOfLineBreakAndKeepsLinesAsTheyAre) {
    // "\r\n" counts as one break, or an empty line would stand between a and b.
    EXPECT_EQ(SplitReserveList("a\r\nb\nc\rd"), (TStrArr{"a", "b", "c", "d"}));
    // A break ends a line and doesn't start a new one: the last "\n" adds nothing here, while a
    // lone "\n" gives one empty line.
    EXPECT_EQ(SplitReserveList(" a \r\n\r\nb\n"), (TStrArr{" a ", "", "b"}));
    EXPECT_EQ(SplitReserveList("\n"), (TStrArr{""}));
    EXPECT_TRUE(SplitReserveList("").empty());
}

TEST(ReserveList, GivesOnlyItsHttpAndHttpsAddressesUpToTheCap) {
    TStrArr many;
    std::string manyText;
    for (int i = 0; i < 100; ++i) {
        many.push_back("http://m" + std::to_string(i) + ".invalid/");
        // The second line break puts a blank line after each address, which shows that blank lines
        // don't use up places under the cap.
        manyText += many.back() + "\n\n";
    }
    // Cuts the expected list to the cap. This needs a cap of at most 100, since resize would
    // otherwise pad the list with empty strings.
    many.resize(kReserveListMaxMirrors);
    struct Case {
        const char* name;
        std::string text;
        TStrArr mirrors;
    };
    const Case cases[] = {
        {"blank lines",
         "\r\n\r\nhttp://a.invalid/\n\n\rhttps://b.invalid/\r\n\r\n",
         {"http://a.invalid/", "https://b.invalid/"}},
        {"scheme in any case",
         "HTTP://a.invalid/\nhttpS://b.invalid/",
         {"HTTP://a.invalid/", "httpS://b.invalid/"}},
        {"lines as they are", "http://a.invalid/ \n http://b.invalid/", {"http://a.invalid/ "}},
        {"other schemes and text",
         "ftp://a.invalid/\nfile:///etc/\nhttp:/a.invalid/\nhttp://\na.invalid/\n \t",
         {}},
        {"only the first ones", manyText, many},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReserveListMirrors(c.text), c.mirrors);
    }
}

TEST(Scrambler, RoundTripsAndRefusesUnequalLengths) {
    const ScramblerParams params{40503, 14877, 49845};
    std::string plain = "program Parser; begin end.";
    // Added on its own because += with a literal stops at a NUL. Together with the bytes above
    // 0x7F that follow, it shows that the scrambler works on bytes and not on text.
    plain.push_back('\0');
    plain += "\xFF\x80";
    const std::string scrambled = ScrambleBytes(plain, params);
    EXPECT_NE(scrambled, plain);
    std::string out(plain.size(), '\0');
    ASSERT_TRUE(UnscrambleBytes(reinterpret_cast<const unsigned char*>(scrambled.data()),
                                scrambled.size(), reinterpret_cast<unsigned char*>(out.data()),
                                params.multiplier, params.addend, params.startKey, out.size()));
    EXPECT_EQ(out, plain);

    std::string inPlace = scrambled;
    auto* bytes = reinterpret_cast<unsigned char*>(inPlace.data());
    // Source and target are the same buffer here, so a byte has to be read before its result is
    // written over it.
    ASSERT_TRUE(UnscrambleBytes(bytes, inPlace.size(), bytes, params.multiplier, params.addend,
                                params.startKey, inPlace.size()));
    EXPECT_EQ(inPlace, plain);

    std::string untouched(3, 'x');
    // Lengths of 4 and 3 are refused before anything is written, as the target must still hold its
    // three x's.
    EXPECT_FALSE(UnscrambleBytes(reinterpret_cast<const unsigned char*>(scrambled.data()), 4,
                                 reinterpret_cast<unsigned char*>(untouched.data()),
                                 params.multiplier, params.addend, params.startKey, 3));
    EXPECT_EQ(untouched, "xxx");
}

TEST(Scrambler, FeedsTheKeyWithThePlainByte) {
    // Worked by hand: K=0x0100, byte 0x41 -> 0x41^0x01 = 0x40; K = ((0x40+0x0100)%256)*2+3 = 131
    // -> high byte 0, so the second byte passes unchanged.
    const ScramblerParams params{2, 3, 0x0100};
    const std::string scrambled = "\x41\x42";
    std::string out(2, '\0');
    UnscrambleBytes(reinterpret_cast<const unsigned char*>(scrambled.data()), 2,
                    reinterpret_cast<unsigned char*>(out.data()), params.multiplier, params.addend,
                    params.startKey, 2);
    EXPECT_EQ(out, "\x40\x42");
}

TEST(VersionDocumentChoice, PicksTheHighestNumberNotAboveTheInstalledVersion) {
    struct Case {
        std::vector<std::string> names;
        int gameVer;
        // No value both when no name qualifies and when two names sort alike, so a caller can't
        // tell which it was.
        std::optional<std::string> expected;
    };
    // A name qualifies if it begins with "v" and ends in ".ini", in either case. A folder isn't
    // cut off, so "vendor/v1.ini" qualifies and "x/v1.ini" doesn't. A name without a readable
    // number sorts as 0; "$" and "0x" mark hexadecimal, so "v$10.ini" is 16. If all numbers are
    // above the installed version the lowest is taken: 3 and 7 give 3 for version 1.
    const Case cases[] = {
        {{"v0.ini", "v3.ini", "v7.ini"}, 5, "v3.ini"},
        {{"v7.ini", "v0.ini", "v3.ini"}, 2, "v0.ini"},
        {{"v3.ini", "v7.ini"}, 1, "v3.ini"},
        {{"v3.ini", "v7.ini"}, 100, "v7.ini"},
        {{"V5.INI", "v3.ini"}, 9, "v3.ini"},
        {{"V5.INI", "v3.ini"}, 1, "V5.INI"},  // sorts as 0, so it is the lowest
        {{"folder/v1.ini", "v2.ini"}, 1, "v2.ini"},
        {{"vendor/v1.ini"}, 5, "vendor/v1.ini"},
        {{"x/v1.ini", "readme.txt", "v1.ini.sig"}, 5, std::nullopt},
        {{"v$10.ini", "v0x0F.ini", "v-2.ini"}, 15, "v0x0F.ini"},
        {{"v-2.ini", "v1.ini"}, -1, "v-2.ini"},
        {{}, 0, std::nullopt},
        // Two documents that sort alike make the package damaged, whichever would be chosen.
        {{"v5.ini", "v05.ini"}, 9, std::nullopt},
        {{"v3.ini", "v5.ini", "v3.ini"}, 9, std::nullopt},
        {{"v$10.ini", "v16.ini"}, 20, std::nullopt},
        {{"v0.ini", "V5.INI"}, 1, std::nullopt},  // both sort as 0
        {{"Vx.ini", "vY.ini", "v1.ini"}, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameVer);
        // A tie spoils the choice even if the tied names would lose: among 3, 5 and 3 the 5 stands
        // alone at the top, and still nothing is chosen.
        EXPECT_EQ(ChooseVersionDocument(c.names, c.gameVer), c.expected);
    }
    EXPECT_EQ(VersionDocumentNumber("v12.ini"), 12);
    // No number here, although ChooseVersionDocument sorts the same sort of name as 0 and may
    // choose it.
    EXPECT_EQ(VersionDocumentNumber("V12.INI"), std::nullopt);
    EXPECT_EQ(VersionDocumentNumber("v.ini"), std::nullopt);
}

TEST(PublisherKeyList, SkipsBlanksAndItemsThatAreNoKey) {
    const testing::TestPublisher one;
    const testing::TestPublisher two;
    // Two commas in a row make an empty item, and blanks stand around the keys; the keys still
    // come back in list order.
    const std::string list =
        " " + one.PublicKey().ToBase64() + ",,not-a-key, " + two.PublicKey().ToBase64() + " ";
    const auto keys = ParsePublisherKeyList(list);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], one.PublicKey());
    EXPECT_EQ(keys[1], two.PublicKey());
    EXPECT_TRUE(ParsePublisherKeyList("").empty());
}

class ZipPackageTest : public ::testing::Test {
  protected:
    // The refusal may come from the constructor or from TestAllEntries, so both stand inside the
    // try; an exception of another type leaves the function and fails the test. An empty
    // reasonPart is found in any text, which leaves the kind and the package name to check.
    void ExpectRefused(const std::string& bytes, const std::string& reasonPart,
                       std::uint64_t cap = 1 << 20, const std::vector<std::size_t>& keep = {}) {
        try {
            ZipPackageReader reader(bytes, "test.zip");
            reader.TestAllEntries(cap, keep);
            ADD_FAILURE() << "accepted";
        } catch (const UpdateInfoError& error) {
            EXPECT_EQ(error.Kind(), UpdateInfoErrorKind::Package);
            EXPECT_NE(std::string(error.what()).find(reasonPart), std::string::npos)
                << error.what();
            EXPECT_NE(std::string(error.what()).find("test.zip"), std::string::npos);
        }
    }
    // ZIP stores its numbers low byte first.
    static void Put16(std::string& bytes, std::size_t at, unsigned value) {
        bytes[at] = static_cast<char>(value & 0xFF);
        bytes[at + 1] = static_cast<char>(value >> 8);
    }
    // Searches from the end, so this is the directory header of the last entry, b.txt in good, and
    // not the start of the directory.
    std::size_t CentralOffset(const std::string& bytes) {
        return bytes.rfind(std::string("PK\x01\x02", 4));
    }

    // Must stand before good, whose initializer uses it: members are initialized in the order of
    // their declaration.
    testing::TestPublisher publisher;
    std::string good = publisher.Zip({{"a.txt", std::string(5000, 'a')}, {"b.txt", "bee"}});
};

TEST_F(ZipPackageTest, AGoodPackageAndAnEmptyBufferPass) {
    ZipPackageReader reader(good, "good.zip");
    EXPECT_NO_THROW(reader.TestAllEntries(1 << 20));
    EXPECT_EQ(reader.EntryNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
    // The flag makes the search ignore case.
    EXPECT_EQ(reader.FindEntry("B.TXT", true), 1u);
    EXPECT_EQ(reader.FindEntry("B.TXT", false), std::nullopt);
    EXPECT_EQ(reader.ReadEntry(1, 100), "bee");

    // A buffer of no bytes counts as a package without entries, not as a damaged one.
    ZipPackageReader empty("", "empty.zip");
    EXPECT_NO_THROW(empty.TestAllEntries(1 << 20));
    EXPECT_TRUE(empty.EntryNames().empty());
}

TEST_F(ZipPackageTest, DamageOfEveryKindIsRefused) {
    ExpectRefused("<html>nope</html>", "ZIP");
    // The end record takes 22 bytes when it has no comment, so cutting 30 removes it and part of
    // the directory.
    ExpectRefused(good.substr(0, good.size() - 30), "ZIP");

    std::string crc = good;
    // Offset 46 lies past the 30-byte local header and the 5-byte name, so the header stays as it
    // was and the error has to name the entry.
    crc[36 + 10] = static_cast<char>(crc[36 + 10] ^ 0x22);
    ExpectRefused(crc, "a.txt");

    const std::size_t central = CentralOffset(good);
    // Offsets within a local header. The central directory holds these values a second time, and
    // the two copies must agree.
    const struct {
        const char* field;
        std::size_t localOffset;
    } fields[] = {{"version needed", 4}, {"flags", 6}, {"time", 10}, {"date", 12},
                  {"CRC-32", 14},        {"size", 22}, {"name", 30}};
    // Starting at 4 skips the first entry's signature at offset 0.
    const std::size_t secondLocal = good.find(std::string("PK\x03\x04", 4), 4);
    for (const auto& field : fields) {
        SCOPED_TRACE(field.field);
        std::string changed = good;
        // Changes the local copy alone. At offset 30 "b" (0x62) becomes "f" (0x66), so the entry
        // calls itself f.txt while the directory says b.txt.
        changed[secondLocal + field.localOffset] =
            static_cast<char>(changed[secondLocal + field.localOffset] ^ 0x04);
        ExpectRefused(changed, "");
    }

    std::string newVersion = good;
    // Both copies get the same value, so the refusal comes from the version and not from a
    // mismatch. The field holds ten times the major number plus the minor one: 64 is 6.4.
    Put16(newVersion, central + 6, 64);
    Put16(newVersion, secondLocal + 4, 64);
    ExpectRefused(newVersion, "6.4");
}

TEST_F(ZipPackageTest, AnEntryAboveTheCapIsRefused) {
    ZipPackageReader reader(good, "big.zip");
    const auto packageError = ::testing::Throws<UpdateInfoError>(
        ::testing::Property(&UpdateInfoError::Kind, UpdateInfoErrorKind::Package));
    // a.txt inflates to 5000 bytes. The cap belongs to the call and not to the reader, so
    // ReadEntry has to check its own.
    EXPECT_THAT([&] { reader.TestAllEntries(4000); }, packageError);
    EXPECT_THAT([&] { (void)reader.ReadEntry(0, 4000); }, packageError);
}

// Compression bombs: each entry is far below the cap, together they are above it, and the
// entries kept for later count as much as the others.
TEST_F(ZipPackageTest, ThePackageInflatesToTheCapInAllAndNoMore) {
    const std::string zeros(std::size_t{256} * 1024, '\0');
    const std::string bombs =
        publisher.Zip({{"1.bin", zeros}, {"2.bin", zeros}, {"3.bin", zeros}, {"4.bin", zeros}});
    ASSERT_LT(bombs.size(), 16u * 1024);
    // Four times 256 KiB is exactly 1 << 20, so this cap is just enough and kCap - 1 is one byte
    // short.
    constexpr std::uint64_t kCap = 1 << 20;
    ZipPackageReader reader(bombs, "bombs.zip");
    EXPECT_NO_THROW(reader.TestAllEntries(kCap, {3}));
    EXPECT_EQ(reader.ReadEntry(3, kCap), zeros);
    for (const std::vector<std::size_t>& keep :
         {std::vector<std::size_t>{}, std::vector<std::size_t>{3},
          std::vector<std::size_t>{0, 3}}) {
        SCOPED_TRACE(keep.size());
        ExpectRefused(bombs, "inflates to more than 1048575 bytes", kCap - 1, keep);
    }
}

TEST_F(ZipPackageTest, ManyBombsStopAtThePackageCapOfTheRetrieval) {
    // Three of these make 72 MiB, so the test holds as long as kPackageMemoryCap is below that.
    const std::string zeros(std::size_t{24} * 1024 * 1024, '\0');
    const std::string bombs = publisher.Zip({{"1.bin", zeros}, {"2.bin", zeros}, {"3.bin", zeros}});
    ASSERT_LT(bombs.size(), 256u * 1024);
    ExpectRefused(bombs, "inflates to more than", kPackageMemoryCap);
}

TEST_F(ZipPackageTest, MoreEntriesThanTheCapAreRefused) {
    std::vector<ZipPackageEntry> entries;
    for (std::size_t i = 0; i < ZipPackageReader::kMaxEntries; ++i) {
        entries.push_back({"e" + std::to_string(i), "x"});
    }
    // A package with exactly kMaxEntries passes, and the entry added next is one too many. The
    // contents are one byte each, far below the size cap, so it is the count that refuses the
    // second package.
    const std::string fullPackage = publisher.Zip(entries);
    ZipPackageReader full(fullPackage, "full.zip");
    EXPECT_NO_THROW(full.TestAllEntries(1 << 20));
    entries.push_back({"one-too-many", "x"});
    ExpectRefused(publisher.Zip(entries), "more than 4096 entries");
}

TEST_F(ZipPackageTest, EntriesKeptFromTheTestReadAsInflatedAndKeepTheirCap) {
    ZipPackageReader reader(good, "good.zip");
    // Entry 0 stays in memory as inflated, for a later ReadEntry to take.
    reader.TestAllEntries(1 << 20, {0});
    // ExpectRefused would build a reader of its own; this one has to live on, as the refused read
    // must not use up the kept entry.
    try {
        (void)reader.ReadEntry(0, 4000);
        ADD_FAILURE() << "a kept entry above the cap was returned";
    } catch (const UpdateInfoError& error) {
        EXPECT_EQ(error.Kind(), UpdateInfoErrorKind::Package);
        EXPECT_NE(std::string(error.what()).find("a.txt"), std::string::npos) << error.what();
    }
    EXPECT_EQ(reader.ReadEntry(0, 1 << 20), std::string(5000, 'a'));  // handed over
    EXPECT_EQ(reader.ReadEntry(0, 1 << 20), std::string(5000, 'a'));  // inflated again
    EXPECT_EQ(reader.ReadEntry(1, 100), "bee");                       // never kept
}

TEST(Sha256, GivesTheStandardDigestInMemoryAndOfAFileReadInParts) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    // larger than the file reader's buffer, so it is hashed in several updates
    std::string bytes(std::size_t{700} * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The pattern runs 0, 131, 11 and so on and repeats after 251 bytes, a prime. Blocks at
        // power-of-two offsets therefore differ, and a block left out, read twice or out of order
        // would change the digest.
        bytes[i] = static_cast<char>(i * 131 % 251);
    }
    const testing::TempDir dir;
    const auto path = dir.Path() / "file.bin";
    std::ofstream(path, std::ios::binary) << bytes;
    FileDigest digest;
    std::string error;
    ASSERT_TRUE(Sha256OfFile(path, digest, error)) << error;
    EXPECT_EQ(digest.size, bytes.size());
    EXPECT_EQ(digest.sha256, Sha256Hex(bytes));
    // A file that can't be opened gives false and an error text, not an exception.
    EXPECT_FALSE(Sha256OfFile(dir.Path() / "missing", digest, error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace corvane
