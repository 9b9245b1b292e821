/*
 * Checks how InstalledGame reads an Inno Setup uninstall entry from the registry hives of a Wine
 * prefix. The fixture points WINEPREFIX at an empty temporary folder; a test writes system.reg
 * (local machine) and user.reg (current user) there as text, then builds an InstalledGame and
 * compares what it reports. The machine hive is asked first, and the user hive fills in where that
 * one has no usable value. An absent hive counts as an empty one, not as an error.
 */
#include "startup/installed_game.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/registry.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGuid = "{5A1B2C3D-0000-4000-8000-00000000ABCD}";
// The compiled string still holds two backslashes per separator, since that is how a hive file
// writes key names; UninstallKey() gives the path with single ones.
constexpr const char* kKey =
    "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\"
    "{5A1B2C3D-0000-4000-8000-00000000ABCD}_is1";

// A Wine prefix in a temporary folder with hand-written hives.
class InstalledGameTest : public ::testing::Test {
  protected:
    // The temporary stream closes at the end of the statement, so the hive is complete on disk
    // before a test reads it. Opening truncates, so a second call replaces the hive.
    void WriteHive(const char* file, const std::string& arch, const std::string& body) {
        std::ofstream(prefix_ / file) << "WINE REGISTRY Version 2\n;; All keys relative to "
                                         "REGISTRY\\\\Machine\n\n#arch="
                                      << arch << "\n\n"
                                      << body;
    }
    static std::string Section(const std::string& key, const std::string& values) {
        return "[" + key + "] 1797225993\n#time=1dd8b8bae3cbb36\n" + values + "\n";
    }

    // Must stay above env_, whose initializer takes the folder's path: members are built in the
    // order of their declaration.
    testing::TempDir prefix_;
    testing::ScopedEnv env_{"WINEPREFIX", prefix_.Path().string()};
};

TEST_F(InstalledGameTest, AHiveThatIsNoRegularFileReadsAsAbsent) {
    const std::string hive = (prefix_.Path() / "system.reg").string();
    fs::create_directory(hive);
    EXPECT_FALSE(InstalledGame(kGuid).IsRegistered());
    // mkfifo fails while the directory still holds the name.
    fs::remove(hive);
    // A pipe nobody writes to must not hold the run.
    ASSERT_EQ(mkfifo(hive.c_str(), 0600), 0);
    EXPECT_FALSE(InstalledGame(kGuid).IsRegistered());
    EXPECT_EQ(InstalledGame(kGuid).DisplayName(), "");
}

TEST_F(InstalledGameTest, ReadsAHiveAgainOnceItChanged) {
    WriteHive("system.reg", "win32", Section("Software\\\\Other", ""));
    EXPECT_FALSE(InstalledGame(kGuid).IsRegistered());
    WriteHive("system.reg", "win32", Section(kKey, "\"DisplayName\"=\"Game\"\n"));
    EXPECT_TRUE(InstalledGame(kGuid).IsRegistered());
    EXPECT_EQ(InstalledGame(kGuid).DisplayName(), "Game");
}

TEST_F(InstalledGameTest, BuildsTheKeyFromTheGuidAsGiven) {
    EXPECT_EQ(InstalledGame("{abc}").UninstallKey(),
              "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{abc}_is1");
}

TEST_F(InstalledGameTest, ReadsFromTheThirtyTwoBitViewOfASixtyFourBitPrefix) {
    // kKey + 10 skips "Software" and its two backslashes (8 + 2 characters), which puts
    // Wow6432Node between that and the rest of the path.
    WriteHive(
        "system.reg", "win64",
        Section(std::string("Software\\\\Wow6432Node\\\\") + (kKey + 10),
                "\"DisplayName\"=\"\\x0418\\x0433\\x0440\\x0430 Game\"\n"
                "\"Inno Setup: Setup Path\"=\"C:\\\\Repack\\\\setup.exe\"\n"
                "\"Inno Setup: Selected Components\"=\"main,help, \\\"extra voice\\\",,x\"\n"));
    const InstalledGame game(kGuid);
    EXPECT_TRUE(game.IsRegistered());
    EXPECT_EQ(game.DisplayName(), "Игра Game");
    EXPECT_EQ(game.SetupPath(), "C:\\Repack\\setup.exe");
    struct Case {
        const char* name;
        bool selected;
    };
    // The stored list splits into main, help, extra voice, an empty item and x. Names match whole
    // and without regard to case, so Help is found but hel and extra are not. The empty name is
    // found because of the two adjacent commas.
    for (const Case c :
         {Case{"Help", true}, Case{"main", true}, Case{"hel", false}, Case{"extra voice", true},
          Case{"extra", false}, Case{"x", true}, Case{"", true}, Case{"missing", false}}) {
        EXPECT_EQ(game.IsComponentSelected(c.name), c.selected) << c.name;
    }
    // A lower-case GUID finds the upper-case key, as the registry's lookup ignores case.
    EXPECT_TRUE(InstalledGame("{5a1b2c3d-0000-4000-8000-00000000abcd}").IsRegistered());
    // The 64-bit view is not where a 32-bit installer writes.
    EXPECT_FALSE(RegKeyExists(RegRoot::LocalMachine, "Software\\Wow6432Node\\Wow6432Node"));
}

TEST_F(InstalledGameTest, AThirtyTwoBitPrefixHasNoRedirection) {
    WriteHive("system.reg", "win32", Section(kKey, "\"DisplayName\"=\"Old prefix\"\n"));
    EXPECT_EQ(InstalledGame(kGuid).DisplayName(), "Old prefix");
}

TEST_F(InstalledGameTest, FallsBackToTheCurrentUserForMissingOrEmptyValues) {
    // DisplayName is present but empty, and hex(1) without bytes is an empty string too, so both
    // give way to user.reg.
    WriteHive("system.reg", "win64",
              Section(std::string("Software\\\\Wow6432Node\\\\") + (kKey + 10),
                      "\"DisplayName\"=\"\"\n"
                      "\"Inno Setup: Setup Path\"=str(2):\"%TEMP%\\\\setup.exe\"\n"
                      "\"Inno Setup: Selected Components\"=hex(1):\n"));
    // The user's key sits at the plain path, without Wow6432Node, even in a 64-bit prefix.
    WriteHive("user.reg", "win64",
              Section(kKey,
                      "\"DisplayName\"=\"From user\"\n"
                      "\"Inno Setup: Selected Components\"=\"voice\"\n"));
    const InstalledGame game(kGuid);
    EXPECT_TRUE(game.IsRegistered());
    EXPECT_EQ(game.DisplayName(), "From user");
    EXPECT_EQ(game.SetupPath(), "");  // REG_EXPAND_SZ is no plain text
    EXPECT_TRUE(game.IsComponentSelected("VOICE"));
}

TEST_F(InstalledGameTest, OnlyTheUserHiveRegisteredIsEnough) {
    WriteHive("system.reg", "win64", "");
    // The bytes are "A" and a terminator in UTF-16, yet the name reads as empty because type 2 is
    // REG_EXPAND_SZ. The key's existence alone makes the game registered.
    WriteHive("user.reg", "win64", Section(kKey, "\"DisplayName\"=hex(2):41,00,00,00\n"));
    const InstalledGame game(kGuid);
    EXPECT_TRUE(game.IsRegistered());
    EXPECT_EQ(game.DisplayName(), "");
    EXPECT_FALSE(game.IsComponentSelected("main"));
}

TEST_F(InstalledGameTest, NoPrefixMeansNotRegistered) {
    const InstalledGame game(kGuid);
    EXPECT_FALSE(game.IsRegistered());
    EXPECT_EQ(game.DisplayName(), "");
    EXPECT_EQ(game.SetupPath(), "");
    EXPECT_FALSE(game.IsComponentSelected("main"));
}

}  // namespace
}  // namespace corvane
