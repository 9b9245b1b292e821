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

// The three paths here come in as macros set by the build, so the tests run the freshly built tool
// against real files on disk.
const fs::path kTool = CORVANE_PUBLISH_TOOL;
// The same digits, without the braces, form kPackage. The program is given this GUID and asks the
// mirror for the package by that name, so the two constants must change together.
constexpr const char* kGuid = "{11111111-2222-3333-4444-555555555555}";
// Publish hashes this file and the default host serves it, so the signed digest and the downloaded
// bytes agree unless a test points the link elsewhere.
const std::filesystem::path kInstaller = CORVANE_TEST_PATCH_INSTALLER;
const char* const kParsers = CORVANE_PARSER_SAMPLES_DIR;
const std::string kPackage = "11111111-2222-3333-4444-555555555555.zip";

// One finished run: the raw result, and its standard output parsed with one JSON object per line
// in the order printed. Tests check order by comparing indexes from Find, and absence by comparing
// its result with lines.size().
struct Simulation {
    CapturedRun run;
    std::vector<json> lines;

    // The index of the first line from `from` on with this call that matches; lines.size()
    // when there is none.
    std::size_t Find(const std::string& call, std::size_t from = 0,
                     const std::function<bool(const json&)>& matches = {}) const {
        // Starting at lines.size() skips the loop and reports a miss again. Searches can therefore
        // be chained, each starting at the last hit, with one check on the final index.
        for (std::size_t i = from; i < lines.size(); ++i) {
            // Lines without a "call" key, such as {"exit":0}, read as an empty name and are passed
            // over. The predicate is asked after the name has matched, so it may index fields
            // which that call carries; indexing a const json needs the key to exist.
            if (lines[i].value("call", "") == call && (!matches || matches(lines[i]))) {
                return i;
            }
        }
        return lines.size();
    }
};

class PublishSimulateTest : public ::testing::Test {
  protected:
    // Builds a complete publisher's setup: keys, a signed document and a signed parser, both
    // served by the mirror. The checks are EXPECT because ASSERT returns from the function, which
    // gtest does not allow in a constructor.
    PublishSimulateTest() {
        // The game's registration is read from this prefix, which holds none: the runs pass
        // /IGNOREGAMENOTINSTALLED, as a publisher trying a mirror out would.
        fs::create_directories(dir / "prefix");
        fs::create_directories(dir / "exe");
        // This has to come first: both pack commands sign with keys/publisher.key, and Simulate
        // passes keys/publisher.pub.
        EXPECT_EQ(Run({"keygen", "--out", Path("keys")}).exitCode, 0);
        // Version 4 is newer than the /FORCEVER=1 that Simulate passes, so an update is on offer.
        // The link's host is under .invalid, a top-level domain reserved so that it does not
        // resolve; tests that download publish another document.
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
        // The paths are the mirror's base /m/ plus the file name. The download fixture serves its
        // own archives under the same two paths.
        mirror.Serve("/m/" + kPackage, MirrorReply(200, ReadBytes(dir / "info.zip")));
        mirror.Serve("/m/Parser.zip", MirrorReply(200, ReadBytes(dir / "Parser.zip")));
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Puts the tool's path in front as argv[0], so callers list just the subcommand and its
    // arguments. The exit code is not checked here, because some tests expect a failure.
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
        // The test's options must go in before "--": what stands before it is for the tool, and
        // what follows is handed to the simulated program.
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"--", std::string("/GAMEGUID=") + kGuid, "/FORCEVER=1",
                                 "/IGNOREGAMENOTINSTALLED", "/LANG=EN"});
        args.insert(args.end(), moreParameters.begin(), moreParameters.end());
        Simulation simulation{Run(args), {}};
        std::istringstream out(simulation.run.out);
        for (std::string line; std::getline(out, line);) {
            // json::parse throws on text that is not JSON, an empty line included, so every test
            // that comes through here also checks that standard output holds nothing but JSON
            // lines. With no output, lines stays empty, which is why tests assert on the exit code
            // or the size before using back().
            simulation.lines.push_back(json::parse(line));
        }
        return simulation;
    }

    // Must be declared before prefix, whose initialiser uses it: members are built in declaration
    // order. All three exist before the constructor body runs, so the variable is already set at
    // the first Run.
    testing::TempDir dir;
    testing::ScopedEnv prefix{"WINEPREFIX", (dir / "prefix").string()};
    testing::LoopbackMirror mirror;
};

TEST_F(PublishSimulateTest, BadOptionsAreUsageErrors) {
    // Each entry holds the arguments that follow "simulate". The "missing" paths are not created
    // by the fixture, and the last two give a press an "@" with no number behind it.
    const std::vector<std::vector<std::string>> cases = {
        {"--answer", "maybe"},
        {"--press", "jump"},
        {"--press"},
        {"--hold-ms", "-1"},
        {"--timeout-ms", "0"},
        {"--exe-dir", Path("missing")},
        {"--appdata", ""},
        {"--folder", ""},
        {"--key", Path("missing.pub")},
        {"--run-programs=yes"},
        {"--bogus"},
        {"stray", "--", "/MODE=UPDATER"},
        {"--time-limit", "0"},
        {"--press", "cancelok@"},
        {"--press", "cancelok@soon"},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options.front());
        std::vector<std::string> args = {"simulate"};
        args.insert(args.end(), options.begin(), options.end());
        const CapturedRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // Needed before the next check: on an empty string find gives npos and size() - 1 wraps
        // round to the same value, so the comparison would hold.
        ASSERT_FALSE(run.err.empty());
        // The first newline is also the last character, so the message is exactly one line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

// The tests below run the whole program; they need the run of the updater itself.

TEST_F(PublishSimulateTest, RunAnUpdateWaitsOnItsPageUntilTheWindowsClose) {
    const Simulation s = Simulate({});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    ASSERT_FALSE(s.lines.empty());
    EXPECT_EQ(s.lines.back(), json({{"exit", 0}}));

    // The expected order is page 0, the dialog, page 1, then the wait for the user. Each search
    // starts from the previous hit, so the single ASSERT_LT on wait covers all four steps.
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
    // Later settings replace earlier ones, so this ends with the button's state at the moment the
    // run starts waiting. If no line sets the button, download stays null and the checks below
    // fail, since a missing field is not equal to true.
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

// Here the scripted press must end the run by itself.
TEST_F(PublishSimulateTest, RunTheCloseButtonEndsTheRun) {
    const Simulation s = Simulate({"--press", "cancelok"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    const std::size_t press =
        s.Find("Press", 0, [](const json& l) { return l["press"] == "cancelok"; });
    ASSERT_LT(press, s.lines.size());
    EXPECT_FALSE(s.lines[press].contains("delivered"));
    EXPECT_LT(s.Find("CloseDialog", press), s.lines.size());
    // No second press follows. When nothing is scripted, the run is ended by a "close" press
    // marked as not scripted, so this shows that cancelok was enough.
    EXPECT_EQ(s.Find("Press", press + 1), s.lines.size());
    EXPECT_EQ(s.lines.back(), json({{"exit", 0}}));
}

TEST_F(PublishSimulateTest, RunAnUnknownOptionIsWarnedAboutBeforeTheDialog) {
    const Simulation s = Simulate({}, {"/FOO=1"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    // Takes the first message box of the run, so the warning must come before any other.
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

// Where the installed release's version comes from, as game-info tells it and as the
// simulation notes it when there is none.
TEST_F(PublishSimulateTest, TheInstalledVersionAndWhereItComesFromAreTold) {
    // One row gives the inputs (descriptor text and command line) and what game-info must report
    // for them.
    struct Case {
        const char* name;
        const char* versionDat;  // nullptr: no file
        std::vector<std::string> parameters;
        int gameVer;
        const char* from;
        const char* note;  // a part of the note; nullptr: no note
    };
    // The rows fix the precedence. With Version=5 in the file, /FORCEVER=7 gives 7, while
    // /FORCEVER=-1 is ignored and gives 5. With neither source the version is 0, its origin is
    // "none" and a note says why.
    const std::vector<Case> cases = {
        {"nothing", nullptr, {}, 0, "none", "no Version.dat at"},
        {"the command line", nullptr, {"/FORCEVER=7"}, 7, "/FORCEVER", nullptr},
        {"the descriptor", "[VersionInfo]\r\nVersion=5\r\n", {}, 5, "Version.dat", nullptr},
        {"the command line first",
         "[VersionInfo]\r\nVersion=5\r\n",
         {"/FORCEVER=7"},
         7,
         "/FORCEVER",
         nullptr},
        {"a negative one gives way",
         "[VersionInfo]\r\nVersion=5\r\n",
         {"/FORCEVER=-1"},
         5,
         "Version.dat",
         nullptr},
        {"a descriptor without a version",
         "[VersionInfo]\r\nLanguage=EN\r\n",
         {},
         0,
         "none",
         "no Version= (0 or more) in"},
        {"SETUP never reads it",
         "[VersionInfo]\r\nVersion=5\r\n",
         {"/MODE=SETUP"},
         0,
         "none",
         "SETUP mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row wrote, which would otherwise supply a version to a row that
        // has no file. Removing a file that does not exist is not an error, so the first row
        // passes through as well.
        fs::remove(dir / "exe" / "Version.dat");
        if (c.versionDat != nullptr) {
            WriteBytes(dir / "exe" / "Version.dat", c.versionDat);
        }
        std::vector<std::string> args = {"game-info", "--guid",    kGuid,
                                         "--exe-dir", Path("exe"), "--"};
        args.insert(args.end(), c.parameters.begin(), c.parameters.end());
        const CapturedRun run = Run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const json info = json::parse(run.out);
        EXPECT_EQ(info["GameVer"], c.gameVer);
        EXPECT_EQ(info["GameVerFrom"], c.from);
        // The path is reported even when no file is there.
        EXPECT_EQ(info["VersionDat"], Path("exe/Version.dat"));
        // This tells whether the file exists, not whether it was used: in the SETUP row it is true
        // although the version stays 0.
        EXPECT_EQ(info["VersionDatFound"], c.versionDat != nullptr);
        EXPECT_EQ(info.contains("Note"), c.note != nullptr);
        if (c.note != nullptr) {
            EXPECT_NE(info["Note"].get<std::string>().find(c.note), std::string::npos)
                << info["Note"];
        }
    }

    // The simulation of a run without either says so first; with a version it does not.
    fs::remove(dir / "exe" / "Version.dat");
    // Spelled out instead of calling Simulate, which passes /FORCEVER=1 and so would supply the
    // version this run has to lack.
    const CapturedRun bare =
        Run({"simulate", "--mirror", mirror.Url("/m/"), "--reserve-url",
             mirror.Url("/no-reserve.txt"), "--key", Path("keys/publisher.pub"), "--appdata",
             Path("appdata"), "--exe-dir", Path("exe"), "--", std::string("/GAMEGUID=") + kGuid,
             "/IGNOREGAMENOTINSTALLED", "/LANG=EN"});
    ASSERT_EQ(bare.exitCode, 0) << bare.err;
    // Takes the text up to the first newline: the note has to be the very first line, ahead of any
    // call.
    const json first = json::parse(bare.out.substr(0, bare.out.find('\n')));
    ASSERT_TRUE(first.contains("note")) << first;
    EXPECT_NE(first["note"].get<std::string>().find("taken as 0"), std::string::npos);
    // Version.dat is still absent, so the /FORCEVER=1 that Simulate adds is the one difference
    // that matters for the note.
    const Simulation forced = Simulate({});
    EXPECT_FALSE(forced.lines.front().contains("note"));
}

// A run that nothing ends (the mirror takes the request and never answers, and its read
// time-out is far away) is ended by the time limit, even with the check's worker blocked.
TEST_F(PublishSimulateTest, ARunThatNeverEndsStopsAtItsTimeLimit) {
    testing::FaultyPeer silent(testing::FaultyPeer::Kind::Silent);
    // Both addresses point at the silent peer, so no fallback can answer. The 60000 ms time-out is
    // there to keep the request from failing by itself before the time limit of 1 is reached.
    const CapturedRun run =
        Run({"simulate", "--mirror", silent.BaseUrl(), "--reserve-url", silent.BaseUrl() + "r.txt",
             "--timeout-ms", "60000", "--time-limit", "1", "--appdata", Path("appdata"),
             "--exe-dir", Path("exe"), "--", std::string("/GAMEGUID=") + kGuid, "/FORCEVER=1",
             "/IGNOREGAMENOTINSTALLED", "/LANG=EN"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    ASSERT_FALSE(run.out.empty());
    // Cuts out the last line. The search starts at size - 2 to skip the final newline: for
    // "a\nb\n" it starts at 2, finds the newline at 1 and yields "b\n". With a single line rfind
    // gives npos, and adding 1 wraps to 0, which takes the whole text.
    const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
    EXPECT_EQ(last, "{\"call\":\"TimeLimit\"}\n");
    // A run cut off by the limit must not also report a normal end.
    EXPECT_EQ(run.out.find("\"exit\""), std::string::npos);
}

// The download button in the simulation: the signed document points at the loopback file
// host, the sample parser script walks it, and the installer stand-in (its digest signed)
// really runs with --run-programs.
class PublishSimulateDownloadTest : public PublishSimulateTest {
  protected:
    // The base constructor has already made the keys, and host is built before the body runs;
    // Publish needs both.
    PublishSimulateDownloadTest() : host(testing::HostedFile::FromDisk(kInstaller)) {
        fs::create_directories(dir / "game");
        // The default document. Tests that need another file name or source call Publish again,
        // which replaces what the mirror serves.
        Publish("setup4");
    }

    // Signs and serves a document whose update is the hosted file under patchName; its link
    // leads to `from`, which may serve something else.
    void Publish(const std::string& patchName, const testing::LoopbackFileHost* from = nullptr) {
        FileDigest digest;
        std::string error;
        // The digest and size are those of the installer even when `from` serves other bytes. A
        // test can thus sign one file and deliver another.
        EXPECT_TRUE(Sha256OfFile(kInstaller, digest, error)) << error;
        // PatchCmdLine is handed on to the installer as written, quotes included:
        // /DIR="<temp>/game" /TEXT=four. The download test compares it word for word, so a change
        // here must be made there too.
        WriteBytes(dir / "v0.ini", "[Game]\r\nVersion=4\r\nPatchName=" + patchName +
                                       "\r\nPatchFileSize=" + std::to_string(digest.size) +
                                       "\r\nPatchFileSha256=" + digest.sha256 +
                                       "\r\nPatchCmdLine=/DIR=\"" + Path("game") +
                                       "\" /TEXT=four\r\nPatchFileLinks=LoopShare;" +
                                       (from != nullptr ? *from : host).LandingUrl() +
                                       "\r\n[En]\r\nGameDesc=Four\r\n");
        // No --allow-unverified this time, since the document carries a digest.
        EXPECT_EQ(Run({"pack-info", "--guid", kGuid, "--key", Path("keys/publisher.key"), "--out",
                       Path("info.zip"), Path("v0.ini")})
                      .exitCode,
                  0);
        // Replaces the base fixture's empty parser with a script that can follow the host's
        // landing page to the file.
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
    // Pages are told apart by number: 2 shows the progress, 4 is the done page.
    const Simulation s = Simulate({"--press", "download", "--run-programs"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    const std::size_t progress =
        s.Find("ShowPage", 0, [](const json& l) { return l["page"] == 2; });
    const std::size_t install = s.Find("RunAndWait", progress);
    ASSERT_LT(install, s.lines.size()) << s.run.out;
    EXPECT_EQ(s.lines[install]["params"], "/DIR=\"" + Path("game") + "\" /TEXT=four");
    EXPECT_LT(s.Find("ShowPage", install, [](const json& l) { return l["page"] == 4; }),
              s.lines.size());
    // The text comes from /TEXT=four and the folder from /DIR, so this file proves that the
    // installer ran and received its parameters intact.
    EXPECT_EQ(ReadBytes(dir / "game" / "patched.txt"), "four\n");
    // The label has to appear between the progress page and the installer's start, while the
    // transfer is what the user sees.
    EXPECT_LT(s.Find("SetLabel", progress,
                     [](const json& l) {
                         return l["text"].get<std::string>().starts_with("Downloading update:");
                     }),
              install);
}

// The user's Cancel while the file trickles in: a press given a delay reaches the progress
// page during the transfer, which ends, and the run goes back to the update page.
TEST_F(PublishSimulateDownloadTest, ACancelWithADelayReachesTheDownloadWhileItRuns) {
    // Keeps the transfer from finishing ahead of the delayed press; a completed download would go
    // on to the installer instead.
    host.SetFault(testing::FileFault::StallAfter, 1024);
    const Simulation s = Simulate({"--press", "download", "--press", "cancelok@300"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err << s.run.out;
    const std::size_t progress =
        s.Find("ShowPage", 0, [](const json& l) { return l["page"] == 2; });
    // The line repeats the press as it was scripted, delay included, so the match needs the
    // "@300".
    const std::size_t cancel =
        s.Find("Press", progress, [](const json& l) { return l["press"] == "cancelok@300"; });
    ASSERT_LT(cancel, s.lines.size()) << s.run.out;
    EXPECT_FALSE(s.lines[cancel].contains("delivered"));
    // Pressed while the run waited for the download's worker, not for the user.
    std::size_t lastWait = 0;
    // Finds the last wait logged before the press. value() is used so that a line without "call"
    // does no harm.
    for (std::size_t i = 0; i < cancel; ++i) {
        const std::string call = s.lines[i].value("call", "");
        if (call == "WaitUntil" || call == "WaitForUser") {
            lastWait = i;
        }
    }
    EXPECT_EQ(s.lines[lastWait]["call"], "WaitUntil");
    EXPECT_LT(s.Find("ShowPage", cancel, [](const json& l) { return l["page"] == 1; }),
              s.lines.size());
    // A cancelled download must not reach the installer.
    EXPECT_EQ(s.Find("RunAndWait"), s.lines.size());
    EXPECT_EQ(s.lines.back(), json({{"exit", 0}}));
}

TEST_F(PublishSimulateDownloadTest, WithoutRunProgramsTheInstallerIsOnlyPrinted) {
    const Simulation s = Simulate({"--press", "download"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    // The call is logged and the done page reached just as in a real run. The missing patched.txt
    // is what shows that nothing was started.
    EXPECT_LT(s.Find("RunAndWait"), s.lines.size());
    EXPECT_LT(s.Find("ShowPage", 0, [](const json& l) { return l["page"] == 4; }), s.lines.size());
    EXPECT_FALSE(fs::exists(dir / "game" / "patched.txt"));
}

TEST_F(PublishSimulateDownloadTest, ATorrentIsHandedToTheUsersProgramAndTheDialogCloses) {
    // The bytes and digest are the same as for setup4. The new name, ending in .torrent, is what
    // sends the file to ShellRun instead of RunAndWait.
    Publish("game4.torrent");
    const Simulation s = Simulate({"--press", "download"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    const std::size_t shell =
        s.Find("ShellRun", 0, [](const json& l) { return l["verb"] == "open"; });
    ASSERT_LT(shell, s.lines.size()) << s.run.out;
    // The desktop folder lies under the directory given with --appdata, so the run writes inside
    // the test's temporary directory.
    EXPECT_EQ(s.lines[shell]["file"], Path("appdata/Desktop/game4.torrent"));
    EXPECT_TRUE(fs::exists(dir / "appdata" / "Desktop" / "game4.torrent"));
    // The user is told before the file is opened, not after.
    EXPECT_LT(s.Find("Message", 0, [](const json& l) { return l["icon"] == "Information"; }),
              shell);
    EXPECT_LT(s.Find("CloseDialog", shell), s.lines.size());
    EXPECT_EQ(s.Find("RunAndWait"), s.lines.size());
}

TEST_F(PublishSimulateDownloadTest, AWindowsProgramServedAsTheTorrentIsDeletedAndNeverOpened) {
    // The space after \x90 matters: a hex escape takes in every hex digit that follows, so an "a"
    // directly behind it would become part of the number.
    WriteBytes(dir / "served.bin", "MZ\x90 a Windows program under the .torrent's name");
    testing::LoopbackFileHost other(testing::HostedFile::FromDisk(dir / "served.bin"),
                                    {.fileName = "Update_6.torrent"});
    // The document still signs the installer's size and digest, while the link leads to `other`,
    // so what arrives does not match what was signed.
    Publish("Update_6.torrent", &other);
    // With --run-programs a launch would be real, which makes the missing RunAndWait and "open"
    // calls below a stricter check.
    const Simulation s = Simulate({"--press", "download", "--run-programs"});
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    const std::size_t error = s.Find("ShowPage", 0, [](const json& l) { return l["page"] == 3; });
    ASSERT_LT(error, s.lines.size()) << s.run.out;
    EXPECT_NE(s.run.out.find(".torrent file is damaged."), std::string::npos) << s.run.out;
    EXPECT_EQ(s.Find("ShellRun", 0, [](const json& l) { return l["verb"] == "open"; }),
              s.lines.size());
    EXPECT_EQ(s.Find("RunAndWait"), s.lines.size());
    // Shows that the file host was really contacted, so the error page does not merely come from a
    // download that failed to start.
    EXPECT_FALSE(other.RequestsTo("/s/").empty());
    // Searches the whole tree, not just Desktop, so a copy left in a working folder would be found
    // too.
    for (const auto& entry : fs::recursive_directory_iterator(dir / "appdata")) {
        EXPECT_NE(entry.path().filename(), "Update_6.torrent") << entry.path();
    }
}

}  // namespace
}  // namespace corvane
