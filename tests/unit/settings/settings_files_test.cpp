/*
 * Exercises the settings code on real files inside a temporary folder. One updater file holds the
 * proxy values shared by all games, while each game folder has a file of its own. The tests work
 * in two directions: some write raw bytes and look at what loading makes of them, others save
 * through the settings functions and then compare the raw bytes or load them back. Values that are
 * missing or unreadable fall back to defaults, and failed writes come back as results that hold
 * error texts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/protected_data.h"
#include "settings/game_settings.h"
#include "settings/proxy_settings.h"
#include "settings/settings_file.h"
#include "support/file_bytes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "text/base64.h"
#include "text/path_text.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

class SettingsFiles : public ::testing::Test {
  protected:
    // Only the folders are made here. The settings files stay absent until a test writes them, so
    // each test starts from the state of a first run.
    SettingsFiles() {
        fs::create_directories(appDataDir_);
        fs::create_directories(gameA_);
        fs::create_directories(gameB_);
    }

    // Members are initialised in the order of declaration, and those below build their paths from
    // this one, directly or through appDataDir_. It has to stay first, and appDataDir_ has to stay
    // ahead of the game folders and updaterFile_.
    testing::TempDir dir_;
    // The protection key lands in the temporary folder, never in the real home.
    testing::ScopedEnv home_{"HOME", PathToUtf8(dir_ / "home")};
    testing::ScopedEnv dataHome_{"XDG_DATA_HOME", PathToUtf8(dir_ / "data")};
    fs::path appDataDir_ = dir_ / "Corvane";
    fs::path gameA_ = appDataDir_ / "{GAME-A}";
    fs::path gameB_ = appDataDir_ / "{GAME-B}";
    fs::path updaterFile_ = UpdaterSettingsPath(appDataDir_);
};

// A missing file is not an error. The port is the one number that does not default to 0 here: it
// starts at 80.
TEST_F(SettingsFiles, NoFilesGiveTheDefaults) {
    const ProxySettings proxy = LoadProxySettings(updaterFile_);
    EXPECT_FALSE(proxy.UseProxy);
    EXPECT_EQ(proxy.ProxyIp, "");
    EXPECT_EQ(proxy.ProxyPort, 80);
    EXPECT_EQ(proxy.ProxyLogin, "");
    EXPECT_EQ(proxy.ProxyPass, "");
    EXPECT_EQ(ReadSkipWindow(GameSettingsPath(gameA_)), 0);
    EXPECT_EQ(ReadUpdateVersion(GameSettingsPath(gameA_)), 0);
    EXPECT_EQ(ReadIgnoredVersionValue(GameSettingsPath(gameA_)), "");
}

TEST_F(SettingsFiles, ProxyValuesReadAsIntegersWithDefaults) {
    struct Case {
        const char* useProxy;
        const char* port;
        bool expectedUse;
        std::int32_t expectedPort;
    };
    // A number must be valid as a whole: "3128x" is not cut down to 3128 but gives the default 80,
    // and "0x" without digits does the same. Hexadecimal is taken with either prefix, so $C38 is
    // 12*256 + 3*16 + 8 = 3128. Surrounding quotes and blanks are dropped first. The switch is
    // read as an integer too, which is why "true" and "yes" leave it off.
    const Case cases[] = {
        {"1", "8080", true, 8080},     {"2", "0x50", true, 80},         {"yes", "3128x", false, 80},
        {"true", "$C38", false, 3128}, {"\"1\"", " 3128 ", true, 3128}, {"0", "0x", false, 80},
    };
    for (const auto& c : cases) {
        // The lower-case section and the odd case of the keys show that names are matched without
        // regard to case.
        WriteBytes(updaterFile_, std::string("[settings]\r\nuseproxy=") + c.useProxy +
                                     "\r\nPROXYPORT=" + c.port + "\r\n");
        const ProxySettings proxy = LoadProxySettings(updaterFile_);
        EXPECT_EQ(proxy.UseProxy, c.expectedUse) << c.useProxy;
        EXPECT_EQ(proxy.ProxyPort, c.expectedPort) << c.port;
    }
}

TEST_F(SettingsFiles, ProxyIsUsedOnlyWhenSwitchedOnWithAnAddress) {
    struct Case {
        bool use;
        const char* ip;
        const char* login;
        const char* pass;
        bool inUse;
        bool authentication;
    };
    // The two answers are independent. Use needs the switch and an address; authentication needs
    // both login and password but ignores the switch, so the third row is not in use and still
    // reports authentication.
    const Case cases[] = {
        {true, "", "", "", false, false},        {true, "proxy", "", "", true, false},
        {false, "proxy", "u", "p", false, true}, {true, "proxy", "u", "", true, false},
        {true, "proxy", "", "p", true, false},   {true, "proxy", "u", "p", true, true},
    };
    for (const auto& c : cases) {
        const ProxySettings proxy{c.use, c.ip, 80, c.login, c.pass};
        EXPECT_EQ(IsProxyInUse(proxy), c.inUse) << c.use << c.ip;
        EXPECT_EQ(UsesProxyAuthentication(proxy), c.authentication) << c.login << c.pass;
    }
}

TEST_F(SettingsFiles, PortBelowOneBecomes80WhileTheProxyIsUsedAndIsSavedSo) {
    // With the switch off, the port is left at 0 even though an address is present.
    ProxySettings unused{false, "proxy", 0, "", ""};
    ProxyPortForRequest(unused);
    EXPECT_EQ(unused.ProxyPort, 0);

    ProxySettings proxy{true, "127.0.0.1", 0, "", ""};
    // The call corrects the port in its argument as well as returning it, so the save below writes
    // 80 and not the original 0.
    EXPECT_EQ(ProxyPortForRequest(proxy), 80);
    EXPECT_EQ(proxy.ProxyPort, 80);
    ASSERT_TRUE(SaveProxySettings(updaterFile_, proxy).ok());
    EXPECT_EQ(LoadProxySettings(updaterFile_).ProxyPort, 80);
}

TEST_F(SettingsFiles, SaveWritesTheKeysInOrderAndThePasswordProtected) {
    const ProxySettings proxy{true, "proxy.local", 3128, "bob", "s3cret pass"};
    ASSERT_TRUE(SaveProxySettings(updaterFile_, proxy).ok());
    const std::string text = ReadBytes(updaterFile_);
    // A new file starts with the UTF-8 byte order mark, uses CRLF line ends and has a fixed key
    // order. The comparison ends at the marker, because the protected text behind it is checked by
    // loading it back.
    const std::string prefix =
        "\xEF\xBB\xBF[Settings]\r\nUseProxy=1\r\nProxyIp=proxy.local\r\nProxyPort=3128\r\n"
        "ProxyLogin=bob\r\nProxyPass=" +
        std::string(kProtectedMarker);
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
    // Searching for just a part of the password also catches a partly readable one.
    EXPECT_EQ(text.find("s3cret"), std::string::npos);

    const ProxySettings loaded = LoadProxySettings(updaterFile_);
    EXPECT_TRUE(loaded.UseProxy);
    EXPECT_EQ(loaded.ProxyIp, "proxy.local");
    EXPECT_EQ(loaded.ProxyPort, 3128);
    EXPECT_EQ(loaded.ProxyLogin, "bob");
    EXPECT_EQ(loaded.ProxyPass, "s3cret pass");
}

TEST_F(SettingsFiles, AClearTextPasswordIsUsedAndStoredProtectedAtTheNextSave) {
    // A password without the marker is taken as clear text. The comment line and the unknown key
    // are there to show what a save leaves alone.
    WriteBytes(updaterFile_,
               "; written by hand\r\n[Settings]\r\nUseProxy=1\r\nProxyIp=p\r\n"
               "ProxyLogin=bob\r\nProxyPass=plain-secret\r\nExtra=kept\r\n");
    const ProxySettings proxy = LoadProxySettings(updaterFile_);
    EXPECT_EQ(proxy.ProxyPass, "plain-secret");
    EXPECT_TRUE(UsesProxyAuthentication(proxy));

    ASSERT_TRUE(SaveProxySettings(updaterFile_, proxy).ok());
    const std::string text = ReadBytes(updaterFile_);
    EXPECT_EQ(text.find("plain-secret"), std::string::npos);
    EXPECT_NE(text.find("ProxyPass=" + std::string(kProtectedMarker)), std::string::npos);
    // Saving edits the existing file instead of building it anew, so lines it does not own
    // survive.
    EXPECT_NE(text.find("; written by hand\r\n"), std::string::npos);
    EXPECT_NE(text.find("Extra=kept\r\n"), std::string::npos);
    EXPECT_EQ(LoadProxySettings(updaterFile_).ProxyPass, "plain-secret");
}

TEST_F(SettingsFiles, APasswordThatCannotBeUnprotectedReadsEmpty) {
    std::string errorText;
    const std::optional<std::string> sealed = ProtectSecret("secret", errorText);
    ASSERT_TRUE(sealed) << errorText;
    // The marker is not part of the Base64 text and must be cut off before decoding.
    std::string bytes = *Base64Decode(sealed->substr(kProtectedMarker.size()));
    // One bit is flipped in the decoded bytes, not in the text, so that the value is still valid
    // Base64 and fails only when it is unprotected.
    bytes[bytes.size() / 2] ^= 0x40;
    // Three ways to fail: altered data, text that does not decode, and a marker with nothing
    // behind it.
    const std::string values[] = {
        std::string(kProtectedMarker) + Base64Encode(bytes),
        std::string(kProtectedMarker) + "not base64!",
        std::string(kProtectedMarker),
    };
    for (const std::string& value : values) {
        WriteBytes(updaterFile_, "[Settings]\nProxyLogin=bob\nProxyPass=" + value + "\n");
        const ProxySettings proxy = LoadProxySettings(updaterFile_);
        EXPECT_EQ(proxy.ProxyPass, "") << value;
        // A bad password costs only itself; the other values of the file still load.
        EXPECT_EQ(proxy.ProxyLogin, "bob");
    }
}

TEST_F(SettingsFiles, AnEmptyPasswordIsStoredEmpty) {
    ASSERT_TRUE(SaveProxySettings(updaterFile_, ProxySettings{}).ok());
    // An empty password gets no marker, and its key is still written.
    EXPECT_NE(ReadBytes(updaterFile_).find("ProxyPass=\r\n"), std::string::npos);
    EXPECT_EQ(LoadProxySettings(updaterFile_).ProxyPass, "");
}

TEST_F(SettingsFiles, AFailedWriteIsReportedNamingTheFileAndNeverThePassword) {
    // The settings folder is a regular file: every write fails (also when run as root).
    const fs::path blocked = dir_ / "blocked";
    WriteBytes(blocked, "");
    const fs::path updaterFile = UpdaterSettingsPath(blocked);
    const fs::path gameFile = GameSettingsPath(blocked);

    const SettingsWriteResult results[] = {
        SaveProxySettings(updaterFile, {true, "p", 1, "bob", "hunter2"}),
        WriteSkipWindow(gameFile, 1),
        WriteUpdateVersion(gameFile, 12),
        WriteIgnoredVersionValue(gameFile, "12,15"),
    };

    for (std::size_t i = 0; i < std::size(results); ++i) {
        // Saving the proxy covers five keys but must report a single error, not one for each key.
        ASSERT_EQ(results[i].errors.size(), 1U) << i;
        const std::string& error = results[i].errors[0];
        // Index 0 is the proxy save; the other three results belong to the game file. Keep this
        // test in step with the order of the array.
        EXPECT_NE(error.find(PathToUtf8(i == 0 ? updaterFile : gameFile)), std::string::npos)
            << error;
        EXPECT_EQ(error.find("hunter2"), std::string::npos);
    }
}

TEST_F(SettingsFiles, GameValuesAreKeptPerGame) {
    const fs::path fileA = GameSettingsPath(gameA_);
    ASSERT_TRUE(WriteSkipWindow(fileA, 1).ok());
    ASSERT_TRUE(WriteUpdateVersion(fileA, 12).ok());
    ASSERT_TRUE(WriteIgnoredVersionValue(fileA, "12,15,7").ok());
    ASSERT_TRUE(SaveProxySettings(updaterFile_, {true, "shared", 8080, "", ""}).ok());

    EXPECT_EQ(ReadSkipWindow(fileA), 1);
    EXPECT_EQ(ReadUpdateVersion(fileA), 12);
    EXPECT_EQ(ReadIgnoredVersionValue(fileA), "12,15,7");
    // The first write creates the mark and the section header, and the later ones add their keys
    // below in the order of the calls. The version list is stored exactly as given.
    EXPECT_EQ(ReadBytes(fileA),
              "\xEF\xBB\xBF[Settings]\r\nSkipWindow=1\r\nUpdateVersion=12\r\n"
              "IgnoredVersion=12,15,7\r\n");

    // Nothing was written for the second game, so it reads defaults, while the proxy values do not
    // depend on the game.
    const fs::path fileB = GameSettingsPath(gameB_);
    EXPECT_EQ(ReadSkipWindow(fileB), 0);
    EXPECT_EQ(ReadUpdateVersion(fileB), 0);
    EXPECT_EQ(ReadIgnoredVersionValue(fileB), "");
    EXPECT_EQ(LoadProxySettings(updaterFile_).ProxyIp, "shared");
}

TEST_F(SettingsFiles, GameValuesThatAreNoIntegerReadAsZero) {
    const fs::path file = GameSettingsPath(gameA_);
    // 0x1 is a valid integer and reads as 1; "twelve" is none and reads as 0, just like a missing
    // key.
    WriteBytes(file, "[Settings]\nSkipWindow=0x1\nUpdateVersion=twelve\n");
    EXPECT_EQ(ReadSkipWindow(file), 1);
    EXPECT_EQ(ReadUpdateVersion(file), 0);
}

}  // namespace
}  // namespace corvane
