// Wine is the oracle for its own registry format: keys written by `wine reg add` into a
// prefix of the test's own must read back through the POSIX backend as Windows would
// give them to a 32-bit program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/host_path.h"
#include "platform/registry.h"
#include "startup/installed_game.h"
#include "support/child_process.h"
#include "support/wine_test_prefix.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGuid = "{7E1F0C22-3B4A-4C5D-9E6F-1A2B3C4D5E6F}";

class WineRegistryTest : public ::testing::Test {
  protected:
    // The fixtures are written once for all tests here. Each early return leaves written_ false,
    // which SetUp turns into a skip or a failure, so no test reads a half-filled registry.
    static void SetUpTestSuite() {
        wine_ = testing::SharedWineTestPrefix();
        if (wine_ == nullptr || !wine_->Ready()) {
            return;
        }
        const std::string key = std::string("HKLM\\") + MakeUninstallKey(kGuid);
        const std::string userKey = "HKCU\\" + MakeUninstallKey("{USER-ONLY}");
        // One value of each kind the reader has to tell apart. The data "a\\0b" holds a backslash
        // and a zero as two characters, which reg add takes as the separator between the strings a
        // and b.
        const std::vector<std::vector<std::string>> adds = {
            {key, "/v", "DisplayName", "/t", "REG_SZ", "/d", "Сталкер: \"Зов\" \\ Game"},
            {key, "/v", "Inno Setup: Setup Path", "/t", "REG_SZ", "/d",
             "C:\\Repacks\\Game\\setup.exe"},
            {key, "/v", "Inno Setup: Selected Components", "/t", "REG_SZ", "/d",
             "main,voice_ru,\"hd textures\""},
            {key, "/v", "Expanded", "/t", "REG_EXPAND_SZ", "/d", "%TEMP%\\x"},
            {key, "/v", "Lines", "/t", "REG_MULTI_SZ", "/d", "a\\0b"},
            {key, "/v", "Size", "/t", "REG_DWORD", "/d", "10003"},
            {key, "/v", "Raw", "/t", "REG_BINARY", "/d", "0102ff"},
            {key, "/v", "Empty", "/t", "REG_SZ", "/d", ""},
            {userKey, "/v", "DisplayName", "/t", "REG_SZ", "/d", "User game"},
        };
        // Taken by copy because each list is completed in place to `reg add KEY /v ... /reg:32
        // /f`. The /f overwrites without a prompt that nobody would answer.
        for (auto args : adds) {
            args.insert(args.begin(), {"reg", "add"});
            args.insert(args.end(), {"/reg:32", "/f"});
            if (wine_->Wine(args) != 0) {
                return;
            }
        }
        // The 64-bit view gets a different name, which the updater must not see.
        if (wine_->Wine({"reg", "add", key, "/v", "DisplayName", "/t", "REG_SZ", "/d",
                         "64-bit view", "/reg:64", "/f"}) != 0) {
            return;
        }
        // Only the folder is made, not setup.exe: the path tests need no more than its existing
        // parent.
        fs::create_directories(wine_->Prefix() / "drive_c" / "Repacks" / "Game");
        // The Wine server keeps changes in memory and saves them to the prefix's files later, so
        // the flush has to come after the last write and before the first read.
        wine_->FlushRegistry();
        written_ = true;
    }
    // A machine without wine skips, but an installed wine that failed to write the fixtures is a
    // failure, so a broken setup can't pass for a skipped one.
    void SetUp() override {
        if (!testing::WineTestPrefix::Available()) {
            GTEST_SKIP() << "wine is not installed";
        }
        ASSERT_TRUE(written_) << "wine could not write the fixtures";
    }

    static inline testing::WineTestPrefix* wine_ = nullptr;
    static inline bool written_ = false;
};

TEST_F(WineRegistryTest, ReadsWhatWineWroteForAThirtyTwoBitProgram) {
    const InstalledGame game(kGuid);
    EXPECT_TRUE(game.IsRegistered());
    EXPECT_EQ(game.DisplayName(), "Сталкер: \"Зов\" \\ Game");
    EXPECT_EQ(game.SetupPath(), "C:\\Repacks\\Game\\setup.exe");
    // Components match by whole name and without regard to case: "VOICE_RU" finds voice_ru, and
    // "hd" does not find "hd textures", whose quotes in the stored list are not part of the name.
    EXPECT_TRUE(game.IsComponentSelected("VOICE_RU"));
    EXPECT_TRUE(game.IsComponentSelected("hd textures"));
    EXPECT_FALSE(game.IsComponentSelected("hd"));

    const std::string key = MakeUninstallKey(kGuid);
    // A value of another type, an empty string and a missing value all read as "", so a caller
    // can't tell them apart from the result.
    for (const char* other : {"Expanded", "Lines", "Size", "Raw", "Empty", "Missing"}) {
        EXPECT_EQ(RegReadString(RegRoot::LocalMachine, key, other), "") << other;
    }
    // The GUID's key was written under HKLM only; finding it here would mean that the two roots
    // are mixed up.
    EXPECT_FALSE(RegKeyExists(RegRoot::CurrentUser, key));
    EXPECT_TRUE(RegKeyExists(RegRoot::LocalMachine, "Software\\Microsoft\\Windows"));

    // This key exists only under HKCU, so the lookup of a game has to cover the user's root as
    // well as the machine's.
    const InstalledGame userGame("{USER-ONLY}");
    EXPECT_TRUE(userGame.IsRegistered());
    EXPECT_EQ(userGame.DisplayName(), "User game");
}

TEST_F(WineRegistryTest, MapsTheSetupPathThroughTheDriveLinks) {
    // Both sides are canonicalised because the drive letter may be reached through a symbolic link
    // in the prefix. weakly_canonical resolves the part that exists and keeps the rest, so the
    // absent setup.exe is no error.
    const auto host = WindowsPathToHostPath(InstalledGame(kGuid).SetupPath());
    ASSERT_TRUE(host.has_value());
    EXPECT_EQ(fs::weakly_canonical(*host),
              fs::weakly_canonical(wine_->Prefix() / "drive_c" / "Repacks" / "Game" / "setup.exe"));
}

// corvane-publish game-info reports the same as the updater sees.
TEST_F(WineRegistryTest, GameInfoToolReportsTheRegisteredGame) {
    // Receives the tool's output, which must be pure JSON for the parse below to succeed.
    const fs::path log = wine_->Prefix().parent_path() / "game-info.json";
    ASSERT_EQ(
        testing::RunProgram({CORVANE_PUBLISH_TOOL, "game-info", "--guid", kGuid, "--component",
                             "main", "--component", "Hd Textures", "--component", "missing"},
                            log),
        0);
    std::ifstream in(log);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string output((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    const auto json = nlohmann::json::parse(output);
    EXPECT_EQ(json["UninstallKey"], MakeUninstallKey(kGuid));
    EXPECT_EQ(json["IsRegistered"], true);
    EXPECT_EQ(json["DisplayName"], "Сталкер: \"Зов\" \\ Game");
    EXPECT_EQ(json["SetupPath"], "C:\\Repacks\\Game\\setup.exe");
    // Asserted first because get<std::string>() throws when the value is null.
    ASSERT_TRUE(json["SetupHostPath"].is_string());
    EXPECT_EQ(fs::path(json["SetupHostPath"].get<std::string>()).filename(), "setup.exe");
    // Component names come back as spelled on the command line, "Hd Textures" rather than the
    // stored "hd textures", and one that isn't selected is reported as false instead of being left
    // out.
    EXPECT_EQ(json["Components"],
              (nlohmann::json{{"main", true}, {"Hd Textures", true}, {"missing", false}}));
}

}  // namespace
}  // namespace corvane
