/*
 * Checks the dates and the release descriptor that complete a run's configuration. LocalDateTime
 * counts milliseconds from a zero date, ParseReleaseDate turns descriptor text into such a moment,
 * and IsReleaseExpired compares it with the start of the run. The file tests put these together:
 * Read() builds a RunConfig, applies the command line and then the descriptor, so a case can show
 * which of the two decides a field. The start time is fixed, which keeps the expected day counts
 * independent of the clock.
 */
#include "startup/release_descriptor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "startup/command_line.h"
#include "support/bounded_fifo.h"
#include "support/temp_dir.h"
#include "text/path_text.h"

namespace corvane {
namespace {

// For dates known to be valid: value() throws on parts that form no date, so a mistyped
// expectation cannot pass unnoticed.
LocalDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                 int millisecond = 0) {
    return LocalDateTime::FromParts(year, month, day, hour, minute, second, millisecond).value();
}

TEST(LocalDateTime, CountsFromTheZeroDate) {
    EXPECT_EQ(At(1899, 12, 30).Milliseconds(), 0);
    EXPECT_TRUE(At(1899, 12, 30).IsZero());
    EXPECT_EQ(At(1899, 12, 31).Milliseconds(), LocalDateTime::kMillisecondsPerDay);
    // Noon of 29 December is twelve hours before the zero moment. The count runs on evenly below
    // zero, so this is minus half a day.
    EXPECT_EQ(At(1899, 12, 29, 12).Milliseconds(), -LocalDateTime::kMillisecondsPerDay / 2);
    // 7 March 2013 is day 41340 of the count that Windows programs keep dates in.
    EXPECT_EQ(At(2013, 3, 7, 18, 30, 0, 5).Milliseconds(),
              41340 * LocalDateTime::kMillisecondsPerDay + (18 * 60 + 30) * 60000 + 5);
    EXPECT_LT(At(2013, 2, 28, 23, 59, 59, 999), At(2013, 3, 1));
}

// Each row breaks one part by the smallest step past its range, or names a day its month lacks.
// Years run from 1 to 9999.
TEST(LocalDateTime, RejectsPartsThatFormNoDateOrTime) {
    const struct {
        int y, m, d, h, n, s, ms;
    } bad[] = {
        {2013, 2, 29, 0, 0, 0, 0}, {2013, 13, 1, 0, 0, 0, 0}, {2013, 0, 1, 0, 0, 0, 0},
        {2013, 1, 0, 0, 0, 0, 0},  {2013, 4, 31, 0, 0, 0, 0}, {2013, 1, 1, 24, 0, 0, 0},
        {2013, 1, 1, 0, 60, 0, 0}, {2013, 1, 1, 0, 0, 60, 0}, {2013, 1, 1, 0, 0, 0, 1000},
        {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2013, 1, 1, -1, 0, 0, 0},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(LocalDateTime::FromParts(b.y, b.m, b.d, b.h, b.n, b.s, b.ms))
            << b.y << "-" << b.m << "-" << b.d << " " << b.h << ":" << b.n << ":" << b.s;
    }
    // Leap years follow the Gregorian rule: 2012 divides by 4 and 2000 by 400, while 1900 divides
    // by 100 but not by 400.
    EXPECT_TRUE(LocalDateTime::FromParts(2012, 2, 29));
    EXPECT_TRUE(LocalDateTime::FromParts(2000, 2, 29));
    EXPECT_FALSE(LocalDateTime::FromParts(1900, 2, 29));
}

// The bounds are wide on purpose: they catch a wrong epoch or unit without tying the test to a
// date, but need the machine's clock to be set roughly right.
TEST(LocalDateTime, NowIsAPlausibleLocalTime) {
    const LocalDateTime now = LocalDateTime::Now();
    EXPECT_GT(now, At(2020, 1, 1));
    EXPECT_LT(now, At(2200, 1, 1));
}

// The text is ddmmyyyy, optionally followed by hhmmss, so exactly 8 or 14 digits. Whatever else
// comes in, including a well-shaped 31 February, yields the fallback, here the start time.
// 30121899 is a real result and not a failure: it gives the zero date, which equals a
// default-built LocalDateTime.
TEST(ReleaseDate, Parsing) {
    const LocalDateTime start = At(2013, 3, 4, 10);
    struct Case {
        const char* text;
        LocalDateTime expected;
    };
    const Case cases[] = {
        {"07032013183000", At(2013, 3, 7, 18, 30)},
        {"01022013", At(2013, 2, 1)},
        {"29022012", At(2012, 2, 29)},
        {"31129999235959", At(9999, 12, 31, 23, 59, 59)},
        {"30121899", LocalDateTime{}},
        {"31022013", start},
        {"29022013", start},
        {"1/02/2013", start},
        {"2013-02-01", start},
        {"", start},
        {"0102201", start},
        {"010220131", start},
        {"0102201300000", start},
        {"01022013240000", start},
        {"01022013236000", start},
        {"01022013235960", start},
        {"00012013", start},
        {"01002013", start},
        {"01010000", start},
        {"+1022013", start},
        {" 1022013", start},
        {"0102201\xD9\xA3", start},  // a non-ASCII digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseReleaseDate(c.text, start), c.expected) << c.text;
    }
}

// A release expires when the whole days between release and start exceed the lifetime. From 1
// February to 4 March 10:00 are 31 whole days, more than 30; to 3 March they are 30, which is
// still allowed. The release must also lie before the start: at the same moment a lifetime of -1
// does not expire, though 0 is more than -1, while one millisecond later it does. The zero date is
// exempt.
TEST(ReleaseDate, Expiry) {
    struct Case {
        const char* name;
        LocalDateTime release;
        LocalDateTime start;
        std::int32_t lifetime;
        bool expired;
    };
    const Case cases[] = {
        {"31 whole days", At(2013, 2, 1), At(2013, 3, 4, 10), 30, true},
        {"30 whole days", At(2013, 2, 1), At(2013, 3, 3, 10), 30, false},
        {"a millisecond short of 31 days", At(2013, 2, 1), At(2013, 3, 3, 23, 59, 59, 999), 30,
         false},
        {"release in the future", At(2013, 5, 1), At(2013, 3, 4), 0, false},
        {"far future", At(9999, 12, 31), At(2013, 3, 4), -5, false},
        {"same moment", At(2013, 3, 4), At(2013, 3, 4), -1, false},
        {"lifetime 0, one whole day", At(2013, 2, 1), At(2013, 2, 2), 0, true},
        {"lifetime 0, less than a day", At(2013, 2, 1), At(2013, 2, 1, 23, 59, 59, 999), 0, false},
        {"negative lifetime, one millisecond", At(2013, 2, 1), At(2013, 2, 1, 0, 0, 0, 1), -1,
         true},
        {"zero date never expires", LocalDateTime{}, At(2013, 3, 4), 0, false},
        {"before the zero date", At(1899, 1, 1), At(1899, 12, 29), 30, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsReleaseExpired(c.release, c.start, c.lifetime), c.expired) << c.name;
    }
}

class ReleaseDescriptorFile : public ::testing::Test {
  protected:
    testing::TempDir dir;
    // Stands in for the clock and is also the release date a configuration keeps when the
    // descriptor gives no valid one.
    LocalDateTime start = At(2013, 3, 4, 10);

    std::filesystem::path ExeDir() const { return dir.Path() / ""; }

    // Creates missing parent folders, so a test can name a nested path, and replaces a file that
    // is already there. Binary mode keeps the \r\n of the text as written.
    void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Version.dat beside the program is where the descriptor is looked for when no parameter names
    // another path.
    void WriteDescriptor(const std::string& lines) {
        WriteFile(dir / "Version.dat", "[VersionInfo]\r\n" + lines);
    }
    // The command line goes first because it decides whether and from where the descriptor is
    // read, and which fields the descriptor may still set.
    RunConfig Read(const std::vector<std::string>& parameters) {
        RunConfig config = StartRunConfig(dir / "corvane", "corvane", start);
        ParseCommandLine(parameters, config);
        ReadReleaseDescriptor(config);
        return config;
    }
};

const std::string kGuid = "{12345678-1234-1234-1234-123456789012}";
const std::string kOtherGuid = "{ABCDEFAB-1234-1234-1234-123456789012}";

TEST_F(ReleaseDescriptorFile, CompletesTheConfiguration) {
    // From 7 January 18:30 to 4 March 10:00 are 56 calendar days less eight and a half hours,
    // hence 55 whole days, more than the lifetime of 45.
    WriteDescriptor("Version=3\r\nGameGUID=" + kGuid +
                    "\r\nLanguage=EN\r\nReleaseDate=07012013183000\r\nLifetime=45\r\n");
    const RunConfig config = Read({});
    EXPECT_EQ(config.GameVer, 3);
    EXPECT_EQ(config.GameGUID, kGuid);
    EXPECT_EQ(config.Lang, TUpdaterLanguage::ulEng);
    EXPECT_EQ(config.ReleaseDate, At(2013, 1, 7, 18, 30));
    EXPECT_EQ(config.Lifetime, 45);
    EXPECT_TRUE(config.Expired);  // 55 whole days
}

TEST_F(ReleaseDescriptorFile, CommandLineAndDescriptorTogether) {
    struct Case {
        const char* name;
        std::string descriptor;  // lines after the section line; empty: no file
        std::vector<std::string> parameters;
        // Looks just at the fields its case is about. The lambdas that need the start time capture
        // this.
        std::function<void(const RunConfig&)> check;
    };
    // A valid command-line value beats the descriptor, and an unusable one gives way: /FORCEVER=5
    // stands against Version=9, but -1 is replaced by 9. Version=-1 acts like a missing entry, so
    // /FORCEVER=-4 stays. The language differs: /LANG=DE is unknown, yet it blocks Language=EN and
    // leaves Russian, the default.
    const Case cases[] = {
        {"no descriptor",
         "",
         {},
         [this](const RunConfig& c) {
             EXPECT_EQ(c.GameVer, 0);
             EXPECT_FALSE(c.Expired);
             EXPECT_EQ(c.ReleaseDate, start);
             EXPECT_EQ(c.Lifetime, 30);
         }},
        {"/FORCEVER wins",
         "Version=9\r\n",
         {"/FORCEVER=5"},
         [](const RunConfig& c) { EXPECT_EQ(c.GameVer, 5); }},
        {"negative /FORCEVER gives way",
         "Version=9\r\n",
         {"/FORCEVER=-1"},
         [](const RunConfig& c) { EXPECT_EQ(c.GameVer, 9); }},
        {"Version -1 leaves GameVer",
         "Version=-1\r\n",
         {"/FORCEVER=-4"},
         [](const RunConfig& c) { EXPECT_EQ(c.GameVer, -4); }},
        {"Version missing",
         "Lifetime=5\r\n",
         {},
         [](const RunConfig& c) { EXPECT_EQ(c.GameVer, 0); }},
        {"Version in hexadecimal",
         "Version=0x10\r\n",
         {},
         [](const RunConfig& c) { EXPECT_EQ(c.GameVer, 16); }},
        {"Version malformed",
         "Version=12abc\r\n",
         {},
         [](const RunConfig& c) { EXPECT_EQ(c.GameVer, 0); }},
        {"Version 0", "Version=0\r\n", {}, [](const RunConfig& c) { EXPECT_EQ(c.GameVer, 0); }},
        {"expired",
         "ReleaseDate=01022013\r\nLifetime=30\r\n",
         {},
         [](const RunConfig& c) { EXPECT_TRUE(c.Expired); }},
        {"bad date",
         "ReleaseDate=31022013\r\nLifetime=0\r\n",
         {},
         [this](const RunConfig& c) {
             // 31 February is refused, so the release date remains the start. That makes 0 whole
             // days, which do not exceed the lifetime of 0.
             EXPECT_EQ(c.ReleaseDate, start);
             EXPECT_FALSE(c.Expired);
         }},
        {"zero date",
         "ReleaseDate=30121899\r\nLifetime=0\r\n",
         {},
         [](const RunConfig& c) {
             // The zero date passes as a valid entry and overrides the start time; it then never
             // expires, even with a lifetime of 0.
             EXPECT_TRUE(c.ReleaseDate.IsZero());
             EXPECT_FALSE(c.Expired);
         }},
        {"lifetime capped",
         "ReleaseDate=01012013\r\nLifetime=365\r\n",
         {},
         [](const RunConfig& c) {
             // The cap decides the outcome here: 62 days exceed 60, whereas the 365 of the
             // descriptor would have kept the release valid.
             EXPECT_EQ(c.Lifetime, 60);
             EXPECT_TRUE(c.Expired);  // 62 whole days
         }},
        {"negative lifetime kept",
         "Lifetime=-3\r\n",
         {},
         [](const RunConfig& c) { EXPECT_EQ(c.Lifetime, -3); }},
        {"language in lower case",
         "Language=en\r\n",
         {},
         [](const RunConfig& c) { EXPECT_EQ(c.Lang, TUpdaterLanguage::ulEng); }},
        {"/LANG wins",
         "Language=EN\r\n",
         {"/LANG=RU"},
         [](const RunConfig& c) { EXPECT_EQ(c.Lang, TUpdaterLanguage::ulRus); }},
        {"unknown /LANG still counts as given",
         "Language=EN\r\n",
         {"/LANG=DE"},
         [](const RunConfig& c) { EXPECT_EQ(c.Lang, TUpdaterLanguage::ulRus); }},
        {"unknown language",
         "Language=DE\r\n",
         {},
         [](const RunConfig& c) { EXPECT_EQ(c.Lang, TUpdaterLanguage::ulRus); }},
        {"descriptor GUID not shaped",
         "GameGUID={x}\r\n",
         {},
         [](const RunConfig& c) { EXPECT_EQ(c.GameGUID, ""); }},
        {"descriptor GUID replaces an unshaped one",
         "GameGUID=" + kGuid + "\r\n",
         {"/GAMEGUID={x}"},
         [](const RunConfig& c) { EXPECT_EQ(c.GameGUID, kGuid); }},
        {"shaped /GAMEGUID wins",
         "GameGUID=" + kGuid + "\r\n",
         {"/GAMEGUID=" + kOtherGuid},
         [](const RunConfig& c) { EXPECT_EQ(c.GameGUID, kOtherGuid); }},
        {"SETUP mode reads nothing",
         "Version=9\r\nReleaseDate=01012000\r\n",
         {"/MODE=SETUP"},
         [this](const RunConfig& c) {
             // A date in 2000 would be long expired had it been read, so an unexpired run shows
             // that the descriptor was left alone.
             EXPECT_EQ(c.GameVer, 0);
             EXPECT_FALSE(c.Expired);
             EXPECT_EQ(c.ReleaseDate, start);
         }},
        {"missing full path reads nothing",
         "Version=9\r\n",
         {"/FORCEVERFILEFULLPATH=" + PathToUtf8(dir / "nowhere.dat")},
         [](const RunConfig& c) { EXPECT_EQ(c.GameVer, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the descriptor of the case before must go first. Removing
        // a file that does not exist is no error.
        std::filesystem::remove(dir / "Version.dat");
        if (!c.descriptor.empty()) {
            WriteDescriptor(c.descriptor);
        }
        // The descriptor has to be on disk by now, as Read() loads it while building the
        // configuration.
        c.check(Read(c.parameters));
    }
}

TEST_F(ReleaseDescriptorFile, RelativeDescriptorPath) {
    // The relative path is resolved against the program's folder and not the working directory.
    // Section and key names match without regard to case, and blanks around the equals sign are
    // dropped.
    WriteFile(dir / "data" / "Release.dat", "[versioninfo]\r\nversion = 8\r\n");
    EXPECT_EQ(Read({"/FORCEVERFILEPATH=data/Release.dat"}).GameVer, 8);
}

TEST_F(ReleaseDescriptorFile, OtherSectionsAreNotRead) {
    // Both keys are ones the descriptor knows, so the defaults 0 and 30 show that the section name
    // is what keeps them out.
    WriteFile(dir / "Version.dat", "[Other]\r\nVersion=8\r\nLifetime=1\r\n");
    const RunConfig config = Read({});
    EXPECT_EQ(config.GameVer, 0);
    EXPECT_EQ(config.Lifetime, 30);
}

TEST_F(ReleaseDescriptorFile, AFolderInThePlaceOfTheFileIsNoDescriptor) {
    std::filesystem::create_directories(dir / "Version.dat");
    EXPECT_EQ(Read({}).Lifetime, 30);
}

// A FIFO nobody writes to must not hold the start (nor leave a process behind).
TEST_F(ReleaseDescriptorFile, AFifoInThePlaceOfTheFileIsNoDescriptorAndNeverWaitedOn) {
    // An assertion, since without the FIFO the file would merely be missing and the default
    // lifetime would come out just the same.
    ASSERT_TRUE(testing::MakeFifo(dir / "Version.dat"));
    // Starts at a value Read() does not give here, so 30 afterwards proves that the call ran to
    // its end.
    int lifetime = 0;
    EXPECT_TRUE(testing::FinishesWithoutWaitingOn(dir / "Version.dat",
                                                  [&] { lifetime = Read({}).Lifetime; }));
    EXPECT_EQ(lifetime, 30);
}

}  // namespace
}  // namespace corvane
