/*
 * Tests an INI document that is parsed from text, queried, edited in place and written back to
 * disk. The in-memory tests fix the reading rules, the second dialect that keeps quotes and
 * length, and what an edit may change in the surrounding lines. The on-disk tests run
 * WriteIniString against files in a temporary folder and compare raw bytes, so encoding,
 * byte-order mark and line ends count too. They also cover what happens when the path is a link, a
 * FIFO or cannot be written.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/bounded_fifo.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "text/encoding.h"
#include "text/path_text.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

// Both are UTF-8 bytes. The pair separates text that forces a file out of Windows-1251 from text
// that fits it.
const std::string kSnowman = "\xE2\x98\x83";                     // U+2603, not in cp1251
const std::string kPrivet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2";  // "Прив"

TEST(IniFile, ReadsValuesByTheProfileRules) {
    const IniFile ini = IniFile::FromText(
        "Early=before any section\r\n"
        "[Settings]\r\n"
        "  UseProxy = 1  \r\n"
        "ProxyIp=\"10.0.0.1\"\r\n"
        "Login='bob'\r\n"
        "Half=\"open\r\n"
        "Lone=\"\r\n"
        "Mixed=\"x'\r\n"
        "Padded=  \"  spaced  \"  \r\n"
        "; Comment=1\r\n"
        "NoEquals\r\n"
        "Dup=first\r\n"
        "Dup=second\r\n"
        "Url=a=b\r\n"
        "Empty=\r\n"
        "[SETTINGS]\r\n"
        "Later=second occurrence of the section\r\n");
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    // One matching outer pair of quotes, single or double, is removed, and blanks inside it
    // survive; Half, Lone and Mixed have no matching pair and keep what they have. A key with
    // nothing after the equals sign reads as an empty string, whereas a line without the sign is
    // no key at all. Later is not found because a repeated section is ignored, even when its name
    // differs in case.
    const Case cases[] = {
        {"settings", "useproxy", "1"},
        {"Settings", "ProxyIp", "10.0.0.1"},
        {"Settings", "Login", "bob"},
        {"Settings", "Half", "\"open"},
        {"Settings", "Lone", "\""},
        {"Settings", "Mixed", "\"x'"},
        {"Settings", "Padded", "  spaced  "},
        {"Settings", "Comment", std::nullopt},
        {"Settings", "; Comment", std::nullopt},
        {"Settings", "NoEquals", std::nullopt},
        {"Settings", "Dup", "first"},
        {"Settings", "Url", "a=b"},
        {"Settings", "Empty", ""},
        {"Settings", "Later", std::nullopt},
        {"Settings", "Early", std::nullopt},
        {"Missing", "UseProxy", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadString(c.section, c.key), c.value) << c.section << "/" << c.key;
    }
}

// A reading for chosen keys keeps their lines alone, and reads them as the whole document
// does: first occurrence of a section, first occurrence of a key, names in any case.
TEST(IniFile, ASelectionKeepsOnlyItsKeysAndReadsThemAsTheWholeDocumentDoes) {
    const std::string text =
        "Early=before any section\r\n"
        "[Settings]\r\n"
        "  UseProxy = 1  \r\n"
        "; Dup=comment\r\n"
        "Dup=first\r\n"
        "Dup=second\r\n"
        "Other=x\r\n"
        "[Noise]\r\n"
        "UseProxy=noise\r\n"
        "[SETTINGS]\r\n"
        "Later=second occurrence\r\n"
        "[Second]\r\n"
        "Key=v\r\n"
        "[second]\r\n"
        "Key=w\r\n";
    // The selection is spelled in other cases than the text on purpose. Later, Early and Missing/x
    // are asked for although the whole document does not yield them, so the selection must not
    // find more than a full reading does.
    IniKeySelection selection;
    selection.Add("settings", "USEPROXY")
        .Add("Settings", "Dup")
        .Add("Settings", "Later")
        .Add("Settings", "Early")
        .Add("SECOND", "key")
        .Add("Missing", "x");
    // Both readings use the same rules, quotes kept and no length limit, so the selection is the
    // one difference between them.
    const IniFile whole = IniFile::FromText(text, {false, 0});
    const IniFile selected = IniFile::FromText(text, {false, 0}, selection);
    const std::pair<const char*, const char*> selectedKeys[] = {
        {"Settings", "UseProxy"}, {"Settings", "Dup"}, {"Settings", "Later"},
        {"Settings", "Early"},    {"Second", "Key"},   {"Missing", "x"}};
    for (const auto& [section, key] : selectedKeys) {
        EXPECT_EQ(selected.ReadString(section, key), whole.ReadString(section, key))
            << section << "/" << key;
    }
    EXPECT_EQ(selected.ReadString("Settings", "UseProxy"), "1");
    EXPECT_EQ(selected.ReadString("Second", "Key"), "v");
    EXPECT_EQ(whole.ReadString("Settings", "Other"), "x");
    EXPECT_EQ(selected.ReadString("Settings", "Other"), std::nullopt);
    EXPECT_EQ(selected.ReadString("Noise", "UseProxy"), std::nullopt);
    // Kept lines are copied as written, including the blanks around UseProxy. The comment, the
    // second Dup, the Noise section and both repeated sections are gone.
    EXPECT_EQ(selected.Text(),
              "[Settings]\r\n  UseProxy = 1  \r\nDup=first\r\n[Second]\r\nKey=v\r\n");
}

TEST(IniFile, LinesEndAtCrLfLfOrCr) {
    // The \n\r before k4 ends the k3 line and then an empty one, which must not disturb the
    // section.
    const IniFile ini = IniFile::FromText("[a]\rk1=1\r\nk2=2\nk3=3\n\rk4=4");
    EXPECT_EQ(ini.ReadString("a", "k1", ""), "1");
    EXPECT_EQ(ini.ReadString("a", "k2", ""), "2");
    EXPECT_EQ(ini.ReadString("a", "k3", ""), "3");
    EXPECT_EQ(ini.ReadString("a", "k4", ""), "4");
}

TEST(IniFile, ValuesAreCutAt2047Utf16UnitsWithoutSplittingACharacter) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    struct Case {
        std::string value;
        std::string expected;
    };
    // The limit counts UTF-16 units, not UTF-8 bytes. 2045 letters plus the emoji make exactly
    // 2047 and fit; 2046 plus the emoji would make 2048, so the whole emoji goes and 2046 remain.
    // The snowman takes three bytes but one unit, so after 2046 letters it still fits and just the
    // z is cut.
    const Case cases[] = {
        {std::string(2047, 'a'), std::string(2047, 'a')},
        {std::string(2047, 'a') + "bc", std::string(2047, 'a')},
        {std::string(2045, 'a') + emoji, std::string(2045, 'a') + emoji},
        {std::string(2046, 'a') + emoji, std::string(2046, 'a')},
        {std::string(2046, 'a') + kSnowman + "z", std::string(2046, 'a') + kSnowman},
    };
    for (const auto& c : cases) {
        const IniFile ini = IniFile::FromText("[s]\nk=" + c.value);
        EXPECT_EQ(ini.ReadString("s", "k", ""), c.expected) << c.value.size();
    }
}

// The version-info document's dialect: quotes kept, no length limit, a leading U+FEFF
// dropped, lines trimmed of every character up to U+0020.
TEST(IniFile, DocumentDialectKeepsQuotesAndLength) {
    // Well beyond the 2047 units at which the default rules cut a value.
    const std::string links(5000, 'l');
    const IniFile ini = IniFile::FromText(
        "\xEF\xBB\xBF[ Game ]\r\n"
        "\x01\tversion = 0x1F\x1F\r\n"
        "PatchName=\"quoted\"\r\n"
        "PatchLinks=" +
            links + "\r\n",
        IniReadRules{false, 0});
    // The value is the text 0x1F followed by a control byte of that same code. Trimming takes the
    // byte away, and the remaining hex text reads as 31. The blanks inside the section brackets
    // are trimmed as well.
    EXPECT_EQ(ini.ReadInteger("GAME", "Version", -1), 31);
    EXPECT_EQ(ini.ReadString("Game", "PatchName", ""), "\"quoted\"");
    EXPECT_EQ(ini.ReadString("Game", "PatchLinks", ""), links);
}

TEST(IniFile, IntegersAndBooleansFallBackOnAnythingElse) {
    const IniFile ini = IniFile::FromText(
        "[s]\nTwo=2\nYes=yes\nTrue=true\nZero=0\nHex=0x50\nBad=3128x\nQuoted=\"7\"\n");
    // A boolean is read as an integer, and any value that is one counts as true unless it is zero.
    // Words such as yes and true are not integers, so the default comes back; asking for Yes with
    // both defaults shows that.
    EXPECT_TRUE(ini.ReadBool("s", "Two", false));
    EXPECT_FALSE(ini.ReadBool("s", "Yes", false));
    EXPECT_TRUE(ini.ReadBool("s", "Yes", true));
    EXPECT_FALSE(ini.ReadBool("s", "True", false));
    EXPECT_FALSE(ini.ReadBool("s", "Zero", true));
    EXPECT_TRUE(ini.ReadBool("s", "Missing", true));
    EXPECT_EQ(ini.ReadInteger("s", "Hex", 0), 80);
    EXPECT_EQ(ini.ReadInteger("s", "Bad", 80), 80);
    // The default rules remove the quotes before the number is parsed.
    EXPECT_EQ(ini.ReadInteger("s", "Quoted", 0), 7);
}

TEST(IniFile, WritingAKeyKeepsEveryOtherLineAsItWas) {
    IniFile ini = IniFile::FromText(
        "; my settings\n"
        "[Other]\r\n"
        "  a = 1\n"
        "\n"
        "[Settings]\n"
        "  proxyip = old\n"
        "  ; note\n"
        "\n"
        "[Tail]\n"
        "z=9");
    // The matched line is rewritten whole in the caller's spelling, so its indent and the blanks
    // around the equals sign go.
    ini.WriteString("Settings", "ProxyIp", "new");
    // A new key goes right after the last key line of its section, ahead of the trailing comment
    // and blank line.
    ini.WriteString("SETTINGS", "ProxyPort", "80");
    // The last line has no line end, so one must be added before the new section header, or the
    // header would become part of the value of z.
    ini.WriteString("Fresh", "k", "v");
    EXPECT_EQ(ini.Text(),
              "; my settings\n"
              "[Other]\r\n"
              "  a = 1\n"
              "\n"
              "[Settings]\n"
              "proxyip=new\n"
              "ProxyPort=80\n"
              "  ; note\n"
              "\n"
              "[Tail]\n"
              "z=9\n"
              "[Fresh]\n"
              "k=v\n");
}

TEST(IniFile, WritesOnlyTheFirstOccurrenceOfASectionAndKey) {
    IniFile ini = IniFile::FromText("[s]\r\nk=1\r\nk=2\r\n[s]\r\nk=3\r\n[t]\r\n");
    // The edit must land where ReadString looks, in the first k of the first s; changing a later
    // duplicate would have no effect on reading.
    ini.WriteString("s", "k", "9");
    ini.WriteString("s", "n", "new");
    EXPECT_EQ(ini.Text(), "[s]\r\nk=9\r\nk=2\r\nn=new\r\n[s]\r\nk=3\r\n[t]\r\n");
}

TEST(IniFile, WrittenValuesReadBackUnchanged) {
    // Reading trims blanks and strips one pair of quotes, so values that carry their own need
    // protection when written.
    const std::string values[] = {"plain", "",   "  padded ", "\"quoted\"", "'single'", "a\"b",
                                  "\"",    "x'", "tab\t",     "a=b;c",      kPrivet,    kSnowman};
    for (const std::string& value : values) {
        IniFile ini = IniFile::FromText("");
        ini.WriteString("s", "k", value);
        // Parsing Text() again sends the value through its written form, which asking ini itself
        // might not do.
        EXPECT_EQ(IniFile::FromText(ini.Text()).ReadString("s", "k"), value) << value;
    }
}

TEST(IniFile, LineBreaksInAValueCannotAddKeysOrSections) {
    IniFile ini = IniFile::FromText("[Settings]\r\n");
    // Each CR and each LF turns into one space, so a CRLF leaves two spaces and a lone LF leaves
    // one. The whole text stays on the ProxyLogin line.
    ini.WriteString("Settings", "ProxyLogin", "bob\r\n[Settings]\r\nUseProxy=1\nX=2");
    const IniFile reread = IniFile::FromText(ini.Text());
    EXPECT_EQ(reread.ReadString("Settings", "UseProxy"), std::nullopt);
    EXPECT_EQ(reread.ReadString("Settings", "X"), std::nullopt);
    EXPECT_EQ(reread.ReadString("Settings", "ProxyLogin"), "bob  [Settings]  UseProxy=1 X=2");
}

class IniFileOnDisk : public ::testing::Test {
  protected:
    testing::TempDir dir_;
    // Depends on dir_, so the declaration order matters.
    fs::path path_ = dir_ / "Settings.ini";
};

TEST_F(IniFileOnDisk, MissingFileReadsEmptyAndIsCreatedAsUtf8WithBom) {
    // No file gives the same answer as an absent key, not an error.
    EXPECT_EQ(IniFile::Load(path_).ReadString("Settings", "Name"), std::nullopt);
    std::string errorText;
    ASSERT_TRUE(WriteIniString(path_, "Settings", "Name", kPrivet + " " + kSnowman, errorText))
        << errorText;
    // A new file gets CRLF line ends and a byte-order mark.
    EXPECT_EQ(ReadBytes(path_),
              "\xEF\xBB\xBF[Settings]\r\nName=" + kPrivet + " " + kSnowman + "\r\n");
    EXPECT_EQ(IniFile::Load(path_).ReadString("Settings", "Name"), kPrivet + " " + kSnowman);
}

TEST_F(IniFileOnDisk, SavingKeepsTheFileEncoding) {
    // UTF-16LE without a byte-order mark is recognised by its first 32 characters.
    const std::string before = "[Settings]\r\nProxyIp=proxy.example\r\nName=" + kPrivet + "\r\n";
    const std::string after = before + "Snow=" + kSnowman + "\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    // The UTF-16 expectations encode the whole text after the edit, so a new line appended in
    // another encoding or byte order would fail. An empty file has no encoding to keep and is
    // treated like a new one.
    const Case cases[] = {
        {"UTF-16LE with BOM", *EncodeText(before, TextEncoding::Utf16LeBom),
         *EncodeText(after, TextEncoding::Utf16LeBom)},
        {"UTF-16LE without BOM", *EncodeText(before, TextEncoding::Utf16Le),
         *EncodeText(after, TextEncoding::Utf16Le)},
        {"UTF-16BE with BOM", *EncodeText(before, TextEncoding::Utf16BeBom),
         *EncodeText(after, TextEncoding::Utf16BeBom)},
        {"UTF-16BE without BOM", *EncodeText(before, TextEncoding::Utf16Be),
         *EncodeText(after, TextEncoding::Utf16Be)},
        {"UTF-8 without BOM", before, after},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + before, "\xEF\xBB\xBF" + after},
        // Windows-1251 cannot hold the snowman: the file turns UTF-8 rather than lose it.
        {"Windows-1251", *EncodeText(before, TextEncoding::Cp1251), "\xEF\xBB\xBF" + after},
        {"empty file", "", "\xEF\xBB\xBF[Settings]\r\nSnow=" + kSnowman + "\r\n"},
    };
    for (const auto& c : cases) {
        WriteBytes(path_, c.bytes);
        std::string errorText;
        ASSERT_TRUE(WriteIniString(path_, "Settings", "Snow", kSnowman, errorText)) << errorText;
        EXPECT_EQ(ReadBytes(path_), c.expected) << c.name;
    }
}

TEST_F(IniFileOnDisk, Windows1251StaysWhenTheTextFits) {
    // CF F0 is not valid UTF-8, because F0 cannot follow the lead byte CF, so the file cannot be
    // taken for UTF-8.
    WriteBytes(path_, "[Settings]\r\nName=\xCF\xF0\r\n");  // "Пр"
    std::string errorText;
    ASSERT_TRUE(WriteIniString(path_, "Settings", "Other", "\xD0\x94\xD0\xB0", errorText));  // "Да"
    // The new value arrives as UTF-8 and is stored as the two bytes C4 E0; no byte-order mark
    // appears.
    EXPECT_EQ(ReadBytes(path_), "[Settings]\r\nName=\xCF\xF0\r\nOther=\xC4\xE0\r\n");
}

TEST_F(IniFileOnDisk, ReplacesTheFileWholeAndKeepsItsPermissions) {
    WriteBytes(path_, "[Settings]\nA=1\n");
    // Mode 0640 is neither the usual 0644 of a new file nor a private 0600, so it survives only if
    // it is carried over.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string errorText;
    ASSERT_TRUE(WriteIniString(path_, "Settings", "A", "2", errorText)) << errorText;
    EXPECT_EQ(ReadBytes(path_), "[Settings]\nA=2\n");
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Nothing is left behind beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);
}

// Whatever someone put at the settings file's name is neither read through, written through
// nor waited on: it reads as no file, and saving puts a file of our own in its place.
TEST_F(IniFileOnDisk, ALinkOrAFifoAtTheNameIsReplacedNeverFollowed) {
    const fs::path outside = dir_ / "outside.ini";
    struct Case {
        const char* name;
        // An ASSERT inside one of these functions leaves that function alone, not the test, so the
        // checks below still run.
        void (*put)(const fs::path& path, const fs::path& outside);
    };
    const Case cases[] = {
        {"a link to a file outside",
         [](const fs::path& path, const fs::path& to) { fs::create_symlink(to, path); }},
        {"a link to nowhere",
         [](const fs::path& path, const fs::path& to) {
             fs::create_symlink(to.parent_path() / "nowhere.ini", path);
         }},
        {"a FIFO nobody writes to",
         [](const fs::path& path, const fs::path&) { ASSERT_TRUE(testing::MakeFifo(path)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored for each case, so a write through a link in one case cannot hide in the next.
        WriteBytes(outside, "[Settings]\nA=1\n");
        // Clears what the previous case left at the name, since neither a link nor a FIFO can be
        // created over an existing entry.
        fs::remove(path_);
        c.put(path_, outside);
        bool written = false;
        std::string errorText;
        // Opening a FIFO that has no partner can block for good, so both calls run under a helper
        // that reports whether they finished.
        ASSERT_TRUE(testing::FinishesWithoutWaitingOn(path_, [&] {
            // The outside file does hold A=1, so any value here would mean the link was followed.
            EXPECT_EQ(IniFile::Load(path_).ReadString("Settings", "A"), std::nullopt);
            written = WriteIniString(path_, "Settings", "A", "2", errorText);
        }));
        ASSERT_TRUE(written) << errorText;
        EXPECT_EQ(ReadBytes(outside), "[Settings]\nA=1\n");
        // symlink_status looks at the name itself; status would follow a link and accept its
        // target.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path_)));
        // The byte-order mark and CRLF show a file created from nothing, not a copy of the outside
        // text with its LF line ends.
        EXPECT_EQ(ReadBytes(path_), "\xEF\xBB\xBF[Settings]\r\nA=2\r\n");
        // Writing through the dangling link would have created its target.
        EXPECT_FALSE(fs::exists(dir_ / "nowhere.ini"));
    }
}

TEST_F(IniFileOnDisk, AFailedWriteNamesTheFileAndChangesNothing) {
    const fs::path regularFile = dir_ / "not-a-folder";
    WriteBytes(regularFile, "x");
    const fs::path folder = dir_ / "Folder.ini";
    fs::create_directory(folder);
    // Three ways to fail: the parent is not a folder, the parent does not exist, and the target
    // name is taken by a folder.
    const fs::path paths[] = {
        regularFile / "Settings.ini",  // the parent is a file
        dir_ / "missing" / "Settings.ini",
        folder,  // the path is a folder
    };
    for (const fs::path& path : paths) {
        std::string errorText;
        EXPECT_FALSE(WriteIniString(path, "Settings", "A", "1", errorText)) << path;
        // The message must hold the full path in UTF-8, so a user can tell which file could not be
        // saved.
        EXPECT_NE(errorText.find(PathToUtf8(path)), std::string::npos) << errorText;
    }
    EXPECT_EQ(ReadBytes(regularFile), "x");
    // A missing parent folder is not created on the way.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_TRUE(fs::is_directory(folder));
    // Also shows that no partly written file was left inside.
    EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace corvane
