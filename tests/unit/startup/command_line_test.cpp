/*
 * Checks how program parameters turn into a RunConfig and back into a command line for a restart.
 * Each parameter is split into an upper-case key and an untouched value, then applied in order on
 * top of the defaults, so a later valid option replaces an earlier one. Unusable values are mostly
 * ignored, but a negative forms parent throws an error that carries the options applied so far.
 * Most tests are tables: a new case is a new row.
 */
#include "startup/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "text/path_text.h"

namespace corvane {
namespace {

// Base folder for the relative path options; the expected paths below begin with it.
const std::filesystem::path kExeDir = PathFromUtf8("/opt/games/Corvane/");

// 36 filler characters and two braces make the 38 characters of a braced GUID. The filler need not
// be a hexadecimal digit.
std::string Guid38(char fill) {
    return "{" + std::string(36, fill) + "}";
}

TEST(CommandLine, SplitParameter) {
    struct Case {
        const char* parameter;
        const char* key;
        const char* value;
    };
    // The split is at the first equals sign, so "-a=1 -b" stays whole as a value. Without a
    // leading slash there is no split at all: "mode=setup" becomes one upper-case key with an
    // empty value. Values keep their case.
    const Case cases[] = {
        {"/mode=launcher", "/MODE", "launcher"},
        {"/GAMEEXECMDLINE=-a=1 -b", "/GAMEEXECMDLINE", "-a=1 -b"},
        {"/MODE", "/MODE", ""},
        {"/a=", "/A", ""},
        {"/=x", "/", "x"},
        {"abc", "ABC", ""},
        {"mode=setup", "MODE=SETUP", ""},
        {"", "", ""},
        {"/Key=Mixed Case=Value", "/KEY", "Mixed Case=Value"},
    };
    for (const auto& c : cases) {
        const CommandLineParameter split = SplitParameter(c.parameter);
        EXPECT_EQ(split.key, c.key) << c.parameter;
        EXPECT_EQ(split.value, c.value) << c.parameter;
    }
}

TEST(CommandLine, GuidShape) {
    struct Case {
        std::string text;
        bool shaped;
    };
    // Each of these letters takes two bytes in UTF-8, so a check that counted bytes would see 74
    // and refuse the text.
    std::string cyrillic = "{";
    for (int i = 0; i < 36; ++i) {
        cyrillic += "ж";
    }
    cyrillic += "}";
    // Only the length and the two braces count, not the characters between them or the dashes. In
    // the last two rows the symbol counts as two units: 34 + 2 + 2 braces gives 38 and fits, 35 +
    // 2 + 2 gives 39 and does not.
    const Case cases[] = {
        {"{x}", false},
        {Guid38('x'), true},
        {"{12345678-1234-1234-1234-123456789012}", true},
        {"{" + std::string(35, 'x') + "}", false},
        {"{" + std::string(37, 'x') + "}", false},
        {"(" + std::string(36, 'x') + "}", false},
        {"{" + std::string(36, 'x') + ")", false},
        {"", false},
        {cyrillic, true},  // 38 characters, 74 bytes
        // Beyond the Basic Multilingual Plane a character is two UTF-16 units.
        {"{" + std::string(34, 'x') + "\xF0\x9F\x8E\xAE}", true},
        {"{" + std::string(35, 'x') + "\xF0\x9F\x8E\xAE}", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsGuidShaped(c.text), c.shaped) << c.text;
    }
}

TEST(CommandLine, Options) {
    struct Case {
        std::vector<std::string> parameters;
        // Each row brings its own check, so it can look at just the fields its parameters affect.
        std::function<void(const RunConfig&)> check;
    };
    const std::string guid = Guid38('a');
    // An unknown or missing mode leaves the current one standing: SETUP followed by FAST stays
    // SETUP, while SETUP followed by updater changes it.
    const Case cases[] = {
        {{},
         [](const RunConfig& c) {
             EXPECT_EQ(c.Mode, RunMode::UPDATER);
             EXPECT_EQ(c.GameGUID, "");
             EXPECT_FALSE(c.GameGUIDGivenShaped);
             EXPECT_EQ(c.GameVer, 0);
             EXPECT_FALSE(c.ForceVer);
             EXPECT_EQ(c.Lang, TUpdaterLanguage::ulRus);
             EXPECT_FALSE(c.LangGiven);
             EXPECT_EQ(c.FormsParent, 0U);
             EXPECT_EQ(PathToUtf8(c.ForceVerFileFullPath), "/opt/games/Corvane/Version.dat");
             EXPECT_EQ(c.UnknownOptions, "");
         }},
        {{"/mode=launcher"}, [](const RunConfig& c) { EXPECT_EQ(c.Mode, RunMode::LAUNCHER); }},
        {{"/MODE=Setup"}, [](const RunConfig& c) { EXPECT_EQ(c.Mode, RunMode::SETUP); }},
        {{"/MODE"}, [](const RunConfig& c) { EXPECT_EQ(c.Mode, RunMode::UPDATER); }},
        {{"/MODE=FAST"}, [](const RunConfig& c) { EXPECT_EQ(c.Mode, RunMode::UPDATER); }},
        {{"/MODE=SETUP", "/MODE=FAST"},
         [](const RunConfig& c) { EXPECT_EQ(c.Mode, RunMode::SETUP); }},
        {{"/MODE=SETUP", "/MODE=updater"},
         [](const RunConfig& c) { EXPECT_EQ(c.Mode, RunMode::UPDATER); }},
        {{"/GAMEEXECMDLINE=-a=1 -b"},
         [](const RunConfig& c) { EXPECT_EQ(c.GameExeCmdLine, "-a=1 -b"); }},
        {{"/GAMEGUID={x}"},
         [](const RunConfig& c) {
             // The text is stored even when it has no GUID shape; the separate flag tells the two
             // cases apart.
             EXPECT_EQ(c.GameGUID, "{x}");
             EXPECT_FALSE(c.GameGUIDGivenShaped);
         }},
        {{"/gameguid=" + guid},
         [guid](const RunConfig& c) {
             EXPECT_EQ(c.GameGUID, guid);
             EXPECT_TRUE(c.GameGUIDGivenShaped);
         }},
        {{"/GAMEGUID=" + guid, "/GAMEGUID={x}"},
         [](const RunConfig& c) {
             // The last value wins even if it is badly shaped, and the flag is set again for it
             // instead of staying true from the first.
             EXPECT_EQ(c.GameGUID, "{x}");
             EXPECT_FALSE(c.GameGUIDGivenShaped);
         }},
        {{"/GAMEGUID= {abc} "}, [](const RunConfig& c) { EXPECT_EQ(c.GameGUID, " {abc} "); }},
        {{"/FORCEVER=-1"},
         [](const RunConfig& c) {
             // A negative version is stored but does not force anything.
             EXPECT_EQ(c.GameVer, -1);
             EXPECT_FALSE(c.ForceVer);
         }},
        {{"/FORCEVER=0"},
         [](const RunConfig& c) {
             // 0 is a version that can be forced. It equals the default of GameVer, so only
             // ForceVer shows that it was given.
             EXPECT_EQ(c.GameVer, 0);
             EXPECT_TRUE(c.ForceVer);
         }},
        {{"/FORCEVER=7", "/FORCEVER=x"},
         [](const RunConfig& c) {
             // Text that is no integer is skipped and leaves both fields as the first option set
             // them.
             EXPECT_EQ(c.GameVer, 7);
             EXPECT_TRUE(c.ForceVer);
         }},
        {{"/FORCEVER=7", "/FORCEVER=-3"},
         [](const RunConfig& c) {
             // A negative number is a valid integer, unlike the x above, so it replaces the 7 and
             // also clears the flag.
             EXPECT_EQ(c.GameVer, -3);
             EXPECT_FALSE(c.ForceVer);
         }},
        {{"/FORCEVER=2147483648"},
         [](const RunConfig& c) {
             // This is 2^31, one more than a signed 32-bit integer can hold. It is skipped like
             // text and does not wrap to a negative number.
             EXPECT_EQ(c.GameVer, 0);
             EXPECT_FALSE(c.ForceVer);
         }},
        {{"/FORMSPARENT=123"}, [](const RunConfig& c) { EXPECT_EQ(c.FormsParent, 123U); }},
        {{"/FORMSPARENT=2147483647"},
         [](const RunConfig& c) { EXPECT_EQ(c.FormsParent, 2147483647U); }},
        {{"/FORMSPARENT=12", "/FORMSPARENT=abc"},
         [](const RunConfig& c) { EXPECT_EQ(c.FormsParent, 12U); }},
        {{"/LANG=DE"},
         [](const RunConfig& c) {
             // LangGiven records that the option was present, even when its value is not a known
             // language.
             EXPECT_EQ(c.Lang, TUpdaterLanguage::ulRus);
             EXPECT_TRUE(c.LangGiven);
         }},
        {{"/lang=en"}, [](const RunConfig& c) { EXPECT_EQ(c.Lang, TUpdaterLanguage::ulEng); }},
        {{"/LANG=EN", "/LANG"},
         [](const RunConfig& c) {
             // An option without a value does not reset the language chosen before.
             EXPECT_EQ(c.Lang, TUpdaterLanguage::ulEng);
             EXPECT_TRUE(c.LangGiven);
         }},
        {{"/TESTSERVER", "/TESTSERVER=10.0.0.5"},
         [](const RunConfig& c) {
             // The second form adds the host to a switch that is already on.
             EXPECT_TRUE(c.TestServer);
             EXPECT_EQ(c.TestServerHost, "10.0.0.5");
         }},
        {{"/TESTSERVER="},
         [](const RunConfig& c) {
             // An empty host still turns the switch on.
             EXPECT_TRUE(c.TestServer);
             EXPECT_EQ(c.TestServerHost, "");
         }},
        {{"abc", "/FOO=1"},
         [](const RunConfig& c) { EXPECT_EQ(c.UnknownOptions, "ABC\r\n/FOO\r\n"); }},
        {{"/GAMEEXEWORKINGDIRPATH=x"},
         [](const RunConfig& c) {
             // Unknown options are listed by upper-case key without their value, each followed by
             // CRLF. This spelling is one of them: the working folder option is accepted as
             // GAMEXEWORKINGDIRPATH, with a single E before the X, as in the rows below.
             EXPECT_EQ(c.UnknownOptions, "/GAMEEXEWORKINGDIRPATH\r\n");
             EXPECT_TRUE(c.GameExeWorkingDir.empty());
         }},
        {{"/GAMEEXEPATH=..\\game.exe"},
         [](const RunConfig& c) {
             // Backslashes are kept as they are and not turned into slashes.
             EXPECT_EQ(PathToUtf8(c.GameExePath), "/opt/games/Corvane/..\\game.exe");
         }},
        {{"/GAMEEXEPATH=../bin/game"},
         [](const RunConfig& c) {
             // The path is only joined to the program folder; the ".." is not resolved.
             EXPECT_EQ(PathToUtf8(c.GameExePath), "/opt/games/Corvane/../bin/game");
         }},
        {{"/GAMEEXEFULLPATH=/usr/games/Игра/game"},
         [](const RunConfig& c) { EXPECT_EQ(PathToUtf8(c.GameExePath), "/usr/games/Игра/game"); }},
        {{"/GAMEXEWORKINGDIRPATH=data"},
         [](const RunConfig& c) {
             // The PATH form is relative to the program folder, whereas the FULLPATH form in the
             // next row is taken as given.
             EXPECT_EQ(PathToUtf8(c.GameExeWorkingDir), "/opt/games/Corvane/data");
         }},
        {{"/GAMEXEWORKINGDIRFULLPATH=/srv/w"},
         [](const RunConfig& c) { EXPECT_EQ(PathToUtf8(c.GameExeWorkingDir), "/srv/w"); }},
        {{"/FORCEVERFILEPATH=sub/V.dat"},
         [](const RunConfig& c) {
             EXPECT_EQ(PathToUtf8(c.ForceVerFileFullPath), "/opt/games/Corvane/sub/V.dat");
         }},
        {{"/FORCEVERFILEFULLPATH=/tmp/V.dat", "/FORCEVERFILEPATH=a"},
         [](const RunConfig& c) {
             // Both options fill the same field, so the later relative one replaces the full path.
             EXPECT_EQ(PathToUtf8(c.ForceVerFileFullPath), "/opt/games/Corvane/a");
         }},
        {{"/NOINSTALL=0", "/NODOWNLOAD", "/FORCETIMEOUT=no", "/USEPARSERPAS",
          "/IGNOREGAMENOTINSTALLED"},
         [](const RunConfig& c) {
             // For these switches presence alone counts: "=0" and "=no" turn them on as well.
             EXPECT_TRUE(c.NoInstall);
             EXPECT_TRUE(c.NoDownload);
             EXPECT_TRUE(c.ForceTimeout);
             EXPECT_TRUE(c.UseParserPas);
             EXPECT_TRUE(c.IgnoreGameNotInstalled);
             EXPECT_FALSE(c.TestServer);
             EXPECT_EQ(c.UnknownOptions, "");
         }},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& p : c.parameters) {
            joined += p + " ";
        }
        // The checks run inside lambdas shared by one loop, so a failure would not show its row
        // without this trace.
        SCOPED_TRACE(joined);
        c.check(ParseCommandLine(c.parameters, kExeDir));
    }
}

TEST(CommandLine, NegativeFormsParentStopsButKeepsEarlierOptions) {
    const std::vector<std::string> parameters = {"/MODE=LAUNCHER", "/GAMEEXEFULLPATH=/games/g",
                                                 "/FORMSPARENT=-5", "/LANG=EN"};
    // This form of the parser works on the caller's object, which lets the test see what is left
    // in it after the error.
    RunConfig config = DefaultRunConfig(kExeDir);
    try {
        ParseCommandLine(parameters, config);
        // Reached only if nothing was thrown; it ends the test at once.
        FAIL() << "no error";
    } catch (const CommandLineError& error) {
        EXPECT_NE(std::string(error.what()).find("-5"), std::string::npos) << error.what();
        EXPECT_EQ(error.PartialConfig().Mode, RunMode::LAUNCHER);
    }
    // The options before the bad one are not rolled back, and the refused -5 leaves the parent at
    // 0.
    EXPECT_EQ(config.Mode, RunMode::LAUNCHER);
    EXPECT_EQ(PathToUtf8(config.GameExePath), "/games/g");
    EXPECT_EQ(config.FormsParent, 0U);
    EXPECT_FALSE(config.LangGiven);  // the parameter after the bad one is not applied

    // The form that returns a fresh configuration hands it over with the error.
    try {
        (void)ParseCommandLine(parameters, kExeDir);
        FAIL() << "no error";
    } catch (const CommandLineError& error) {
        EXPECT_EQ(error.PartialConfig().Mode, RunMode::LAUNCHER);
        EXPECT_EQ(PathToUtf8(error.PartialConfig().GameExePath), "/games/g");
    }
}

TEST(CommandLine, RestartTail) {
    struct Case {
        const char* raw;
        const char* tail;
    };
    // The tail starts at the first slash, which drops the program's name and plain words such as
    // abc. Backslashes in the program path do not count. Without a slash the whole text comes back
    // unchanged.
    const Case cases[] = {
        {"\"C:\\Games\\X\\corvane.exe\" /GAMEGUID={a} /MODE=SETUP", "/GAMEGUID={a} /MODE=SETUP"},
        {"corvane.exe abc /LANG=EN", "/LANG=EN"},
        {"corvane.exe abc", "corvane.exe abc"},
        {"", ""},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RestartTail(c.raw), c.tail) << c.raw;
    }
}

TEST(CommandLine, RebuiltCommandLineQuotesWhatHoldsBlanks) {
    EXPECT_EQ(RebuildCommandLine({}), "");
    // The quotes go around the whole parameter, key included. An empty parameter is written as a
    // pair of quotes, since otherwise it would vanish between the blanks.
    EXPECT_EQ(RebuildCommandLine({"/GAMEGUID={a}", "/GAMEEXECMDLINE=-w -x", "", "/MODE=SETUP"}),
              "/GAMEGUID={a} \"/GAMEEXECMDLINE=-w -x\" \"\" /MODE=SETUP");
    // Without the program's name, the restart tail starts at the first option.
    EXPECT_EQ(RestartTail(RebuildCommandLine({"/LANG=EN", "/GAMEEXEFULLPATH=/a b/c"})),
              "/LANG=EN \"/GAMEEXEFULLPATH=/a b/c\"");
}

TEST(RunConfig, StartingValues) {
    const auto start = LocalDateTime::FromParts(2013, 3, 4, 10, 0, 0).value();
    // The program folder comes from the first argument and the restart text from the raw command
    // line, whose program name is cut off as in RestartTail.
    const RunConfig config =
        StartRunConfig(PathFromUtf8("/opt/games/Corvane/corvane"), "corvane /MODE=SETUP", start);
    EXPECT_EQ(PathToUtf8(config.ExeDir), "/opt/games/Corvane/");
    EXPECT_EQ(PathToUtf8(config.ForceVerFileFullPath), "/opt/games/Corvane/Version.dat");
    EXPECT_EQ(config.RestartCmdLine, "/MODE=SETUP");
    EXPECT_EQ(config.StartTime, start);
    // The release date begins as the start time, so it holds a valid date from the outset.
    EXPECT_EQ(config.ReleaseDate, start);
    EXPECT_EQ(config.Lifetime, 30);
    EXPECT_FALSE(config.Expired);
}

}  // namespace
}  // namespace corvane
