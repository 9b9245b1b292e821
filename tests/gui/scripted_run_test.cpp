// Whole runs of the program in each mode: the real run over the real Qt windows, against a
// loopback mirror, with a scripted user acting on the real widgets. Each checks what the user
// saw (the windows, in order, their texts and pictures) and that the run came to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "flows/run_context.h"
#include "flows/updater_run.h"
#include "scripted_qt_view.h"
#include "support/hosted_file.h"
#include "support/loopback_file_host.h"
#include "support/loopback_mirror.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "text/base64.h"
#include "text/path_text.h"
#include "ui/msg_form.h"
#include "ui/qt_dialog_view.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using screenshots::SeenWindow;
using testing::MirrorReply;

const std::string kPackage = "11111111-2222-3333-4444-555555555555.zip";

// One update, offered to the game's own runs and to its installer's; the game's link leads
// to the file host's walk, which the sample parser follows to the file.
std::string Document(const testing::LoopbackFileHost& host) {
    const std::string patch =
        "PatchName=patch4.exe\r\nPatchFileSize=" + std::to_string(host.File().Size()) +
        "\r\nPatchFileSha256=" + host.File().Sha256() + "\r\n";
    return "[Game]\r\nVersion=4\r\n" + patch + "PatchFileLinks=LoopShare;" + host.LandingUrl() +
           "\r\n[Setup]\r\nVersion=4\r\n" + patch +
           "PatchFileLinks=One;http://127.0.0.1:9/patch4.exe\r\n"
           "[En]\r\nGameDesc=Chapter four is out. <link=http://127.0.0.1:9/notes>Notes</link>\r\n"
           "SetupDesc=The setup gets chapter four\r\n";
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RunCase {
    const char* name;
    std::vector<std::string> parameters;
    std::vector<std::string> presses;
    std::vector<std::string> answers;
    // What the user saw, in order: pages, "launcher", "box".
    std::vector<std::string> seen;
    // Texts that the windows seen showed, in their labels or on their buttons.
    std::vector<std::string> shown;
    // What the run started through the shell (the game, a link); empty: nothing.
    std::vector<std::string> started = {};
    // The file host stops sending after the first KiB, until the test ends.
    bool stallDownload = false;
};

void PrintTo(const RunCase& run, std::ostream* out) {
    *out << run.name;
}

class ScriptedRunTest : public ::testing::TestWithParam<RunCase> {
  protected:
    ScriptedRunTest() {
        fs::create_directories(dir / "shots");
        fs::create_directories(dir / "prefix");
        fs::create_directories(dir / "exe");
        mirror.Serve("/m/" + kPackage,
                     MirrorReply(200, publisher.InfoPackage({{"v0.ini", Document(host)}})));
        const RunContext defaults;
        const std::string parser = ReadText(fs::path(CORVANE_PARSER_SAMPLES_DIR) / "loopshare.pas");
        mirror.Serve("/m/Parser.zip", MirrorReply(200, publisher.ParserPackage(
                                                           parser, defaults.Retrieval.scrambler)));
    }

    // The run for the test game at version 1, in English, with the user of the case.
    screenshots::ScriptedQtView& Run(const RunCase& run) {
        context.TrustedPublisherKeys = {publisher.PublicKey()};
        context.Retrieval.builtInMirrors = {mirror.Url("/m/")};
        // The reserve list is on the loopback server too: no name is ever looked up.
        context.Retrieval.reserveListUrlBase64 = Base64Encode(mirror.Url("/no-reserve.txt"));

        if (run.stallDownload) {
            host.SetFault(testing::FileFault::StallAfter, 1024);
        }
        publish::SimulatedUser user;
        for (const std::string& word : run.presses) {
            user.presses.push_back(publish::PressFromWord(word).value());
        }
        for (const std::string& word : run.answers) {
            user.answers.push_back(publish::AnswerFromWord(word).value());
        }
        view.emplace(std::move(user), screenshots::ShotFolder{dir / "shots", "en-"});

        RunEnvironment environment;
        environment.ExePath = dir / "exe" / "corvane";
        environment.arguments = {std::string("/GAMEGUID=") + testing::kTestGameGuid, "/FORCEVER=1",
                                 "/IGNOREGAMENOTINSTALLED", "/LANG=EN"};
        environment.arguments.insert(environment.arguments.end(), run.parameters.begin(),
                                     run.parameters.end());
        environment.localAppDataDir = [this] { return dir / "appdata"; };
        environment.services.shell = [this](const ShellExecuteRequest& request) {
            started.push_back(fs::path(request.fileName).filename().string());
            return ShellRunResult{true, {}};
        };
        environment.flows.runInstaller = [this](const KeepAliveWait&, const fs::path& installer,
                                                const std::string&, std::int32_t& exitCode) {
            started.push_back(installer.filename().string());
            exitCode = 0;
            return true;
        };
        EXPECT_EQ(RunUpdater(context, *view, view->Loop(), environment), 0);
        return *view;
    }

    testing::TempDir dir;
    testing::ScopedEnv prefix{"WINEPREFIX", (dir / "prefix").string()};
    testing::TestPublisher publisher;
    testing::LoopbackMirror mirror;
    testing::LoopbackFileHost host{testing::HostedFile::Pattern(4000)};
    RunContext context;
    std::optional<screenshots::ScriptedQtView> view;
    std::vector<std::string> started;
};

TEST_P(ScriptedRunTest, TheUserSeesTheWindowsOfTheModeAndTheRunEnds) {
    const RunCase& run = GetParam();
    const screenshots::ScriptedQtView& seen = Run(run);

    std::vector<std::string> whats;
    std::string everything;
    for (const SeenWindow& window : seen.Seen()) {
        whats.push_back(window.what);
        everything += window.text + "\n" + window.buttons + "\n";
        // Numbered in the order seen, named after the window.
        char name[64];
        std::snprintf(name, sizeof name, "en-%02zu-%s.png", whats.size(), window.what.c_str());
        EXPECT_EQ(window.file, dir / "shots" / name);
        EXPECT_GT(fs::file_size(window.file), 0U);
    }
    EXPECT_TRUE(seen.Unwritten().empty());
    EXPECT_EQ(whats, run.seen);
    for (const std::string& text : run.shown) {
        EXPECT_NE(everything.find(text), std::string::npos) << text << " not in:\n" << everything;
    }
    EXPECT_TRUE(seen.Problems().empty()) << seen.Problems().front();
    EXPECT_FALSE(seen.Stuck());
    EXPECT_EQ(started, run.started);
    EXPECT_TRUE(seen.Dialog().isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ScriptedRunTest,
    ::testing::Values(
        // The update's page; the options page and back; the close button ends the run.
        RunCase{"Updater",
                {},
                {"options", "options", "cancelok"},
                {},
                {"checking", "information", "options", "information"},
                {"Retrieve information about update", "Chapter four is out",
                 "Install (3.91 kB) | Close | Options", "Close | Back"}},
        // A parameter it does not know is told in a box before the dialog; nothing scripted:
        // the windows are closed for the user.
        RunCase{"UpdaterWithAnUnknownParameter",
                {"/FOO=1"},
                {},
                {"ok"},
                {"box", "checking", "information"},
                {"/FOO"}},
        // The launcher's window while it checks, then the dialog over the update; the game
        // starts once it is closed.
        RunCase{"Launcher",
                {"/MODE=LAUNCHER", "/GAMEEXEPATH=game.exe"},
                {"cancelok"},
                {},
                {"launcher", "information"},
                {"Checking for available updates", "ESC - skip", "Chapter four is out"},
                {"game.exe"}},
        // The download button: the file's progress, the installer (its stand-in here), the
        // done page.
        RunCase{"UpdaterDownload",
                {},
                {"download"},
                {},
                {"checking", "information", "progress", "done"},
                {"Getting links to a file", "The update is installed!"},
                {"patch4.exe"}},
        // A Cancel given a delay is clicked while the download's worker runs (the file host
        // has stopped sending): the run goes back to the update page, nothing is installed.
        RunCase{"UpdaterCancelDuringTheDownload",
                {},
                {"download", "cancelok@300"},
                {},
                {"checking", "information", "progress", "information"},
                {"Chapter four is out", "Cancel"},
                {},
                true},
        // A link of the update's text is activated in its label and goes to the shell.
        RunCase{"UpdaterLink",
                {},
                {"link:http://127.0.0.1:9/notes", "cancelok"},
                {},
                {"checking", "information", "information"},
                {"Notes</link>"},
                {"notes"}},
        // The installer's run shows the dialog only once the check found the update; its
        // close asks whether to stay quiet about this update, and the answer is a click.
        RunCase{"Setup",
                {"/MODE=SETUP"},
                {"cancelok"},
                {"no"},
                {"information", "box"},
                {"The setup gets chapter four", "Do not show information about this update"}}),
    [](const ::testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

// Presses the user could not make are dropped with the reason, and a wait that nothing ends
// (here no run listens to the windows) ends as stuck instead of lasting for ever.
TEST(ScriptedQtViewTest, UnreachablePressesAreReportedAndAnEndlessWaitIsStuck) {
    publish::SimulatedUser user;
    for (const char* word : {"download", "link:notes", "esc"}) {
        user.presses.push_back(publish::PressFromWord(word).value());
    }
    screenshots::ScriptedQtView view(std::move(user), {}, std::chrono::seconds(0));
    EXPECT_THROW(view.Loop().WaitForUser([] { return false; }), screenshots::ScriptedRunStuck);
    EXPECT_TRUE(view.Stuck());
    EXPECT_EQ(view.Problems(),
              (std::vector<std::string>{"--press download: the dialog is not shown",
                                        "--press link:notes: the dialog is not shown",
                                        "--press esc: no window is shown"}));
    EXPECT_TRUE(view.Seen().empty());
}

}  // namespace
}  // namespace corvane
