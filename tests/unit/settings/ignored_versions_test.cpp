/*
 * Tests how a comma-separated settings value becomes a list of integers and goes back to text,
 * both in memory and through Settings.ini. The plain tests parse, compare, display and reset a
 * TIntList directly. The fixture tests give each case its own temporary folder, write or omit the
 * settings file, and then load or save through it.
 */
#include "settings/ignored_versions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "settings/ini_file.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

std::vector<std::int64_t> Values(const TIntList& list) {
    std::vector<std::int64_t> values;
    values.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        values.push_back(list.Items(i));
    }
    return values;
}

// Each case goes both ways: the text is parsed into the list, and the list is written back as the
// clean text in saved.
TEST(IgnoredVersions, ValueItemsThatAreNo32BitIntegersAreSkipped) {
    struct Case {
        const char* value;
        std::vector<std::int64_t> versions;
        const char* saved;
    };
    // Spaces and tabs separate items just as commas do, and empty items vanish. Repeats and order
    // are kept. Quotes around an item come off, but the blank inside "9 " stays and spoils the
    // number. Hex forms and fractions are refused, while +6 is accepted and saved without its
    // sign.
    const Case cases[] = {
        {"12, 15,abc,,7", {12, 15, 7}, "12,15,7"},
        {"5,5", {5, 5}, "5,5"},
        {"3000000000,4", {4}, "4"},
        {"-2147483648,2147483647,2147483648", {INT32_MIN, INT32_MAX}, "-2147483648,2147483647"},
        {"\"8\",\"9 \",10", {8, 10}, "8,10"},
        {"1 2\t3", {1, 2, 3}, "1,2,3"},
        {"0x10,$10,1.5,+6", {6}, "6"},
        {",,,", {}, ""},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        TIntList list;
        AddIgnoredVersions(list, c.value);
        EXPECT_EQ(Values(list), c.versions) << c.value;
        EXPECT_EQ(IgnoredVersionsValue(list), c.saved) << c.value;
    }
}

TEST(IgnoredVersions, IsIgnoredComparesWholeValues) {
    TIntList list;
    AddIgnoredVersions(list, "5,5");
    list.Add(4294967301LL);  // 2^32 + 5: must not pass for 5 when cut to 32 bits
    list.Add(-1);
    EXPECT_TRUE(IsIgnored(list, 5));
    EXPECT_TRUE(IsIgnored(list, -1));
    EXPECT_FALSE(IsIgnored(list, 6));

    // No real 5 is in this list, so a match here could come only from cutting 2^32 + 5 to its low
    // 32 bits.
    TIntList wide;
    wide.Add(4294967301LL);
    EXPECT_FALSE(IsIgnored(wide, 5));
    EXPECT_FALSE(IsIgnored(TIntList{}, 0));
}

// Entries are joined by CRLF with none after the last one; the placeholder stands in for an empty
// list.
TEST(IgnoredVersions, ListBoxText) {
    TIntList list;
    EXPECT_EQ(IgnoredListText(list, "<empty>"), "<empty>");
    AddIgnoredVersions(list, "12,15,7");
    EXPECT_EQ(IgnoredListText(list, "<empty>"), "12\r\n15\r\n7");
}

TEST(IgnoredVersions, ResetSetsTheFlagOnlyWhenEntriesWereThere) {
    TIntList list;
    AddIgnoredVersions(list, "3,4");
    bool changed = false;
    // The returned text is the placeholder passed in, because the list is empty by then.
    EXPECT_EQ(ResetIgnoredList(list, changed, "<пусто>"), "<пусто>");
    EXPECT_TRUE(changed);
    EXPECT_EQ(list.Count(), 0);

    changed = false;
    EXPECT_EQ(ResetIgnoredList(list, changed, "<empty>"), "<empty>");
    EXPECT_FALSE(changed);

    // A flag still set from an earlier reset stays set until the list has been saved.
    changed = true;
    ResetIgnoredList(list, changed, "<empty>");
    EXPECT_TRUE(changed);
}

class IgnoredVersionsFile : public ::testing::Test {
  protected:
    testing::TempDir dir;
    // Built from dir, so it must be declared after it: members are initialised in declaration
    // order.
    std::filesystem::path settings = dir / "Settings.ini";

    void WriteSettings(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the test goes on.
        std::ofstream(settings, std::ios::binary) << text;
    }
};

TEST_F(IgnoredVersionsFile, LoadsFromTheGameSettings) {
    WriteSettings("[Settings]\r\nSkipWindow=1\r\nIgnoredVersion=12, 15,abc,,7\r\n");
    TIntList list;
    LoadIgnoredVersions(list, settings);
    EXPECT_EQ(Values(list), (std::vector<std::int64_t>{12, 15, 7}));
}

// Neither case is an error to the caller: the list simply stays empty, first without a file and
// then with a file that lacks the key.
TEST_F(IgnoredVersionsFile, MissingFileOrKeyLoadsNothing) {
    TIntList list;
    LoadIgnoredVersions(list, settings);
    EXPECT_EQ(list.Count(), 0);
    WriteSettings("[Settings]\r\nSkipWindow=1\r\n");
    LoadIgnoredVersions(list, settings);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(IgnoredVersionsFile, SaveWritesTheValueAndKeepsOtherKeys) {
    WriteSettings("[Settings]\r\nSkipWindow=1\r\nIgnoredVersion=1\r\n");
    TIntList list;
    AddIgnoredVersions(list, "12, 15,abc,,7");
    EXPECT_TRUE(SaveIgnoredVersions(list, settings).ok());
    const IniFile saved = IniFile::Load(settings);
    // The default "?" tells a missing key from one with an empty value.
    EXPECT_EQ(saved.ReadString("Settings", "IgnoredVersion", "?"), "12,15,7");
    EXPECT_EQ(saved.ReadInteger("Settings", "SkipWindow", 0), 1);

    // Saving an empty list must overwrite the old numbers with an empty value, otherwise they
    // would come back on the next load.
    list.Clear();
    EXPECT_TRUE(SaveIgnoredVersions(list, settings).ok());
    EXPECT_EQ(IniFile::Load(settings).ReadString("Settings", "IgnoredVersion", "?"), "");
}

TEST_F(IgnoredVersionsFile, SaveCreatesAMissingFile) {
    TIntList list;
    list.Add(3);
    EXPECT_TRUE(SaveIgnoredVersions(list, settings).ok());
    TIntList loaded;
    LoadIgnoredVersions(loaded, settings);
    EXPECT_EQ(Values(loaded), (std::vector<std::int64_t>{3}));
}

TEST_F(IgnoredVersionsFile, AFailedWriteIsReportedNamingTheFile) {
    // The per-game folder's place is taken by a file, so nothing can be written below it.
    std::ofstream(dir / "blocked") << "x";
    const std::filesystem::path unreachable = dir / "blocked" / "Settings.ini";
    TIntList list;
    list.Add(3);
    const SettingsWriteResult result = SaveIgnoredVersions(list, unreachable);
    ASSERT_EQ(result.errors.size(), 1U);
    EXPECT_NE(result.errors[0].find("Settings.ini"), std::string::npos) << result.errors[0];
}

}  // namespace
}  // namespace corvane
