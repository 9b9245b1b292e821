// The publisher's simulation run as the built tool: its options, and whole runs of the
// program against a loopback mirror, read from the JSON lines of its console windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/loopback_file_host.h"
#include "support/loopback_mirror.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "updateinfo/file_sha256.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::CapturedRun;
using testing::MirrorReply;
using testing::ReadBytes;
using testing::WriteBytes;

const fs::path kTool = CORVANE_PUBLISH_TOOL;
constexpr const char* kGuid = "{11111111-2222-3333-4444-555555555555}";
const std::filesystem::path kInstaller = CORVANE_TEST_PATCH_INSTALLER;
const char* const kParsers = CORVANE_PARSER_SAMPLES_DIR;
const std::string kPackage = "11111111-2222-3333-4444-555555555555.zip";

struct Simulation {
    CapturedRun run;
    std::vector<json> lines;

    // The index of the first line from `from` on with this call that matches; lines.size()
    // when there is none.
    std::size_t Find(const std::string& call, std::size_t from = 0,
                     const std::function<bool(const json&)>& matches = {}) const {
        for (std::size_t i = from; i < lines.size(); ++i) {
            if (lines[i].value("call", "") == call && (!matches || matches(lines[i]))) {
                return i;
            }
        }
        return lines.size();
    }
};

class PublishSimulateTest : public ::testing::Test {
  protected:
    PublishSimulateTest() {
        // The game's registration is read from this prefix, which holds none: the runs pass
        // /IGNOREGAMENOTINSTALLED, as a publisher trying a mirror out would.
        fs::create_directories(dir / "prefix");
        fs::create_directories(dir / "exe");
        EXPECT_EQ(Run({"keygen", "--out", Path("keys")}).exitCode, 0);
        WriteBytes(dir / "v0.ini",
                   "[Game]\r\nVersion=4\r\nPatchName=patch4.exe\r\nPatchFileSize=1000\r\n"
                   "PatchFileLinks=One;http://one.invalid/patch4.exe\r\n[En]\r\nGameDesc=Four\r\n");
        WriteBytes(dir / "Parser.pas", "program Parser;\nbegin\nend.\n");
        // A document without a digest, as a publisher trying the dialog out signs it.
        const CapturedRun info =
            Run({"pack-info", "--guid", kGuid, "--key", Path("keys/publisher.key"), "--out",
                 Path("info.zip"), "--allow-unverified", Path("v0.ini")});
        EXPECT_EQ(info.exitCode, 0) << info.err;
        const CapturedRun parser = Run({"pack-parser", "--key", Path("keys/publisher.key"), "--in",
                                        Path("Parser.pas"), "--out", Path("Parser.zip")});
        EXPECT_EQ(parser.exitCode, 0) << parser.err;
        mirror.Serve("/m/" + kPackage, MirrorReply(200, ReadBytes(dir / "info.zip")));
        mirror.Serve("/m/Parser.zip", MirrorReply(200, ReadBytes(dir / "Parser.zip")));
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    CapturedRun Run(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {kTool.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return testing::RunCapturing(argv, dir.Path());
    }

    // A run of the program for the test game at version 1, in English, against the mirror;
    // the reserve list is on the loopback server too, so no name is ever looked up.
    Simulation Simulate(const std::vector<std::string>& options,
                        const std::vector<std::string>& moreParameters = {}) const {
        std::vector<std::string> args = {"simulate",
                                         "--mirror",
                                         mirror.Url("/m/"),
                                         "--reserve-url",
                                         mirror.Url("/no-reserve.txt"),
                                         "--key",
                                         Path("keys/publisher.pub"),
                                         "--appdata",
                                         Path("appdata"),
                                         "--exe-dir",
                                         Path("exe")};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"--", std::string("/GAMEGUID=") + kGuid, "/FORCEVER=1",
                                 "/IGNOREGAMENOTINSTALLED", "/LANG=EN"});
        args.insert(args.end(), moreParameters.begin(), moreParameters.end());
        Simulation simulation{Run(args), {}};
        std::istringstream out(simulation.run.out);
        for (std::string line; std::getline(out, line);) {
            simulation.lines.push_back(json::parse(line));
        }
        return simulation;
    }

    testing::TempDir dir;
    testing::ScopedEnv prefix{"WINEPREFIX", (dir / "prefix").string()};
    testing::LoopbackMirror mirror;
};

TEST_F(PublishSimulateTest, BadOptionsAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"--answer", "maybe"},  {"--press", "jump"},   {"--press"},
        {"--hold-ms", "-1"},    {"--timeout-ms", "0"}, {"--exe-dir", Path("missing")},
        {"--appdata", ""},      {"--folder", ""},      {"--key", Path("missing.pub")},
        {"--run-programs=yes"}, {"--bogus"},           {"stray", "--", "/MODE=UPDATER"},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options.front());
        std::vector<std::string> args = {"simulate"};
        args.insert(args.end(), options.begin(), options.end());
        const CapturedRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

// The tests below run the whole program; they need the run of the updater itself.

TEST_F(PublishSimulateTest, RunAnUpdateWaitsOnItsPageUntilTheWindowsClose) {
    const Simulation s = Simulate({});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    ASSERT_FALSE(s.lines.empty());
    EXPECT_EQ(s.lines.back(), json({{"exit", 0}}));

    const std::size_t checking =
        s.Find("ShowPage", 0, [](const json& l) { return l["page"] == 0; });
    const std::size_t shown = s.Find("ShowDialog", checking);
    const std::size_t update =
        s.Find("ShowPage", shown, [](const json& l) { return l["page"] == 1; });
    const std::size_t wait = s.Find("WaitForUser", update);
    ASSERT_LT(wait, s.lines.size());
    EXPECT_LT(s.Find("SetLabel", 0,
                     [](const json& l) {
                         return l["label"] == "UpdateInfo" &&
                                l["text"].get<std::string>().find("Four") != std::string::npos;
                     }),
              wait);
    // The download button as the page left it.
    json download;
    for (std::size_t i = 0; i < wait; ++i) {
        if (s.lines[i]["call"] == "SetButton" && s.lines[i]["button"] == "Download") {
            download = s.lines[i];
        }
    }
    EXPECT_EQ(download["visible"], true);
    EXPECT_EQ(download["enabled"], true);
    EXPECT_EQ(download["default"], true);

    // Nothing was scripted: the windows are closed for the user, and that ends the run.
    EXPECT_EQ(s.lines.at(wait + 1),
              json({{"call", "Press"}, {"press", "close"}, {"scripted", false}}));
    EXPECT_EQ(s.Find("Stuck"), s.lines.size());
}

TEST_F(PublishSimulateTest, RunTheCloseButtonEndsTheRun) {
    const Simulation s = Simulate({"--press", "cancelok"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    const std::size_t press =
        s.Find("Press", 0, [](const json& l) { return l["press"] == "cancelok"; });
    ASSERT_LT(press, s.lines.size());
    EXPECT_FALSE(s.lines[press].contains("delivered"));
    EXPECT_LT(s.Find("CloseDialog", press), s.lines.size());
    EXPECT_EQ(s.Find("Press", press + 1), s.lines.size());
    EXPECT_EQ(s.lines.back(), json({{"exit", 0}}));
}

TEST_F(PublishSimulateTest, RunAnUnknownOptionIsWarnedAboutBeforeTheDialog) {
    const Simulation s = Simulate({}, {"/FOO=1"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    const std::size_t warning = s.Find("Message");
    ASSERT_LT(warning, s.lines.size());
    EXPECT_EQ(s.lines[warning]["icon"], "Warning");
    EXPECT_NE(s.lines[warning]["text"].get<std::string>().find("/FOO"), std::string::npos);
    EXPECT_LT(warning, s.Find("ShowDialog"));
    // The run goes on as usual.
    EXPECT_LT(s.Find("ShowPage", warning, [](const json& l) { return l["page"] == 1; }),
              s.lines.size());
    EXPECT_EQ(s.lines.back(), json({{"exit", 0}}));
}

// The download button in the simulation: the signed document points at the loopback file
// host, the sample parser script walks it, and the installer stand-in (its digest signed)
// really runs with --run-programs.
class PublishSimulateDownloadTest : public PublishSimulateTest {
  protected:
    PublishSimulateDownloadTest() : host(testing::HostedFile::FromDisk(kInstaller)) {
        fs::create_directories(dir / "game");
        Publish("setup4");
    }

    // Signs and serves a document whose update is the hosted file under patchName; its link
    // leads to `from`, which may serve something else.
    void Publish(const std::string& patchName, const testing::LoopbackFileHost* from = nullptr) {
        FileDigest digest;
        std::string error;
        EXPECT_TRUE(Sha256OfFile(kInstaller, digest, error)) << error;
        WriteBytes(dir / "v0.ini", "[Game]\r\nVersion=4\r\nPatchName=" + patchName +
                                       "\r\nPatchFileSize=" + std::to_string(digest.Size) +
                                       "\r\nPatchFileSha256=" + digest.Sha256 +
                                       "\r\nPatchCmdLine=/DIR=\"" + Path("game") +
                                       "\" /TEXT=four\r\nPatchFileLinks=LoopShare;" +
                                       (from != nullptr ? *from : host).LandingUrl() +
                                       "\r\n[En]\r\nGameDesc=Four\r\n");
        EXPECT_EQ(Run({"pack-info", "--guid", kGuid, "--key", Path("keys/publisher.key"), "--out",
                       Path("info.zip"), Path("v0.ini")})
                      .exitCode,
                  0);
        EXPECT_EQ(
            Run({"pack-parser", "--key", Path("keys/publisher.key"), "--in",
                 (fs::path(kParsers) / "loopshare.pas").string(), "--out", Path("Parser.zip")})
                .exitCode,
            0);
        mirror.Serve("/m/" + kPackage, MirrorReply(200, ReadBytes(dir / "info.zip")));
        mirror.Serve("/m/Parser.zip", MirrorReply(200, ReadBytes(dir / "Parser.zip")));
    }

    testing::LoopbackFileHost host;
};

TEST_F(PublishSimulateDownloadTest, TheDownloadButtonLeadsThroughTheInstallerToTheDonePage) {
    const Simulation s = Simulate({"--press", "download", "--run-programs"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    const std::size_t progress =
        s.Find("ShowPage", 0, [](const json& l) { return l["page"] == 2; });
    const std::size_t install = s.Find("RunAndWait", progress);
    ASSERT_LT(install, s.lines.size()) << s.run.out;
    EXPECT_EQ(s.lines[install]["params"], "/DIR=\"" + Path("game") + "\" /TEXT=four");
    EXPECT_LT(s.Find("ShowPage", install, [](const json& l) { return l["page"] == 4; }),
              s.lines.size());
    EXPECT_EQ(ReadBytes(dir / "game" / "patched.txt"), "four\n");
    EXPECT_LT(s.Find("SetLabel", progress,
                     [](const json& l) {
                         return l["text"].get<std::string>().starts_with("Downloading update:");
                     }),
              install);
}

TEST_F(PublishSimulateDownloadTest, WithoutRunProgramsTheInstallerIsOnlyPrinted) {
    const Simulation s = Simulate({"--press", "download"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    EXPECT_LT(s.Find("RunAndWait"), s.lines.size());
    EXPECT_LT(s.Find("ShowPage", 0, [](const json& l) { return l["page"] == 4; }), s.lines.size());
    EXPECT_FALSE(fs::exists(dir / "game" / "patched.txt"));
}

TEST_F(PublishSimulateDownloadTest, ATorrentIsHandedToTheUsersProgramAndTheDialogCloses) {
    Publish("game4.torrent");
    const Simulation s = Simulate({"--press", "download"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    const std::size_t shell =
        s.Find("ShellRun", 0, [](const json& l) { return l["verb"] == "open"; });
    ASSERT_LT(shell, s.lines.size()) << s.run.out;
    EXPECT_EQ(s.lines[shell]["file"], Path("appdata/Desktop/game4.torrent"));
    EXPECT_TRUE(fs::exists(dir / "appdata" / "Desktop" / "game4.torrent"));
    EXPECT_LT(s.Find("Message", 0, [](const json& l) { return l["icon"] == "Information"; }),
              shell);
    EXPECT_LT(s.Find("CloseDialog", shell), s.lines.size());
    EXPECT_EQ(s.Find("RunAndWait"), s.lines.size());
}

TEST_F(PublishSimulateDownloadTest, AWindowsProgramServedAsTheTorrentIsDeletedAndNeverOpened) {
    WriteBytes(dir / "served.bin", "MZ\x90 a Windows program under the .torrent's name");
    testing::LoopbackFileHost other(testing::HostedFile::FromDisk(dir / "served.bin"),
                                    {.fileName = "Update_6.torrent"});
    Publish("Update_6.torrent", &other);
    const Simulation s = Simulate({"--press", "download", "--run-programs"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    const std::size_t error = s.Find("ShowPage", 0, [](const json& l) { return l["page"] == 3; });
    ASSERT_LT(error, s.lines.size()) << s.run.out;
    EXPECT_NE(s.run.out.find(".torrent file is damaged."), std::string::npos) << s.run.out;
    EXPECT_EQ(s.Find("ShellRun", 0, [](const json& l) { return l["verb"] == "open"; }),
              s.lines.size());
    EXPECT_EQ(s.Find("RunAndWait"), s.lines.size());
    EXPECT_FALSE(other.RequestsTo("/s/").empty());
    for (const auto& entry : fs::recursive_directory_iterator(dir / "appdata")) {
        EXPECT_NE(entry.path().filename(), "Update_6.torrent") << entry.path();
    }
}

}  // namespace
}  // namespace corvane
