/*
 * Runs the updater from its command line to its exit code, with the clock, the folders, the check
 * for updates and the shell supplied by the fixture. Files written beforehand, such as Wine's
 * registry, Settings.ini and Version.dat, set the scene, and Run then passes the arguments to
 * RunUpdater. While the run waits for the user, the fake view performs the queued actions, and
 * without one that ends the wait the run would not return. What happened is read from the view's
 * recorded calls and boxes, the number of checks and the programs started.
 */
#include "flows/updater_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "flows/get_update_info.h"
#include "flows/run_context.h"
#include "support/fake_dialog_view.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "text/path_text.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// The registry key, the /GAMEGUID option, Version.dat and the per-user folder all use this one
// text, so that a run finds the game and the settings a test prepared.
constexpr const char* kGuid = "{5A1B2C3D-0000-4000-8000-00000000ABCD}";

class StubTls final : public TlsSupport {
  public:
    bool usable = true;
    bool TlsLibraryUsable() const override { return usable; }
};

// The run over the fake view, with the program in a folder of its own, the per-user folder
// and the Wine prefix in temporary folders, and the check and the shell replaced: the check
// answers with what a test puts in `offer`, the shell records what it was asked to start.
class UpdaterRunTest : public ::testing::Test {
  protected:
    // The functions read the fixture's members when they are called, so a test can change `offer`,
    // `offerVersion` or `tls` up to the moment it runs, and again between two runs.
    UpdaterRunTest() {
        fs::create_directories(exeDir);
        fs::create_directories(appData);
        environment.ExePath = exeDir / "corvane.exe";
        environment.localAppDataDir = [this] { return appData; };
        // The fixed clock keeps the test of the expired release independent of the day it is run
        // on.
        environment.now = [] { return *LocalDateTime::FromParts(2026, 12, 14, 12); };
        environment.tls = &tls;
        environment.services.decimalSeparator = ".";
        environment.services.check = [this](RunContext& run) {
            // Counted before duringCheck is called, so that function sees 1 during the first check
            // and 2 during a repeated one.
            ++checks;
            if (duringCheck) {
                duringCheck();
            }
            CheckOutcome outcome;
            // Asked after duringCheck, which may itself have ended the run. The answer then offers
            // nothing.
            if (run.ExitRequested.load()) {
                outcome.runEnded = true;
                return outcome;
            }
            run.Info.Version = offerVersion;
            run.Info.PatchSize = 1024;
            outcome.state = offer;
            outcome.updatePageText = "update text";
            outcome.title = run.Config.Mode == RunMode::SETUP ? run.Texts().SetupAppCaption
                                                              : run.Texts().NormalAppCaption;
            return outcome;
        };
        environment.services.shell = [this](const ShellExecuteRequest& request) {
            started.push_back(request);
            return ShellRunResult{true, {}};
        };
    }

    // Enters the game as installed in the Wine prefix, under an uninstall key made of the GUID and
    // "_is1". The prefix is marked as 32-bit, so the key stands directly under Software. Each pair
    // of backslashes in the file is one escaped backslash, and DisplayName is where "Demo Game" in
    // the dialog's title comes from.
    void Register() {
        std::ofstream(prefix.Path() / "system.reg")
            << "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
               "#arch=win32\n\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\"
               "Uninstall\\\\"
            << kGuid << "_is1] 1797225993\n\"DisplayName\"=\"Demo Game\"\n\n";
    }

    // Runs with the arguments; each `user` action runs when the run waits for the user (by
    // default the user closes the dialog from its close box).
    int Run(std::vector<std::string> arguments) {
        // The default action is added only when a test has queued none. A test with actions of its
        // own must therefore see to it that one of them ends the wait.
        environment.arguments = std::move(arguments);
        if (viewPtr->duringWait.empty()) {
            viewPtr->duringWait.emplace_back(
                [this] { (void)viewPtr->events->OnDialogCloseAsked(); });
        }
        return RunUpdater(*contextPtr, *viewPtr, viewPtr->loop, environment);
    }

    // Only the context and the windows are replaced. The files, the environment, `checks` and
    // `started` carry over, so the counts after a second run include the first.
    void Renew() {
        contextSlot.emplace();
        viewSlot.emplace();
        contextPtr = &*contextSlot;
        viewPtr = &*viewSlot;
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : viewPtr->boxes) {
            texts.push_back(box.request.text);
        }
        return texts;
    }

    // Compares only the beginning of each recorded call, so a name without its arguments is
    // enough.
    bool Called(const std::string& call) const { return !viewPtr->CallsStartingWith(call).empty(); }

    TempDir dir;
    TempDir prefix;
    // The members are built in the order of their declaration: the prefix must exist before the
    // variable points to it, as `dir` must before the paths below. On the way out the variable is
    // restored before the prefix is deleted.
    ScopedEnv wineprefix{"WINEPREFIX", prefix.Path().string()};
    fs::path exeDir = dir.Path() / "game" / "updater";
    fs::path appData = dir.Path() / "local";
    StubTls tls;
    RunEnvironment environment;
    // Each run has its own context and windows; Renew() makes them anew for a second run.
    std::optional<RunContext> contextSlot{std::in_place};
    std::optional<FakeDialogView> viewSlot{std::in_place};
    RunContext* contextPtr = &*contextSlot;
    FakeDialogView* viewPtr = &*viewSlot;
    int checks = 0;
    std::function<void()> duringCheck;
    UpdateStateKind offer = UpdateStateKind::Available;
    std::int32_t offerVersion = 13;
    std::vector<ShellExecuteRequest> started;
};

std::string Guid() {
    return std::string("/GAMEGUID=") + kGuid;
}

// In this mode the dialog opens on the Checking page and the result replaces it in view of the
// user. The launcher and the installer's run keep the dialog back until there is something to
// show.
TEST_F(UpdaterRunTest, UpdaterModeShowsTheDialogBeforeTheCheckAndWaitsForTheUser) {
    Register();
    EXPECT_EQ(Run({Guid(), "/LANG=EN"}), 0);

    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(viewPtr->mainWindowShown);
    const auto& calls = viewPtr->calls;
    const auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    EXPECT_LT(at("ShowPage Checking"), at("ShowDialog"));
    EXPECT_LT(at("ShowDialog"), at("ShowPage Information"));
    EXPECT_LT(at("ShowPage Information"), at("WaitForUser"));
    EXPECT_EQ(viewPtr->title, "Demo Game Updater");
    EXPECT_TRUE(contextPtr->ExitRequested.load());
    EXPECT_TRUE(fs::is_directory(appData / "Corvane" / kGuid));
    EXPECT_TRUE(fs::is_directory(appData / "Corvane" / "Updates"));
    EXPECT_TRUE(viewPtr->boxes.empty());
    EXPECT_TRUE(started.empty());
}

TEST_F(UpdaterRunTest, UnknownOptionsAreReportedFirstAndTheRunGoesOn) {
    Register();
    Run({Guid(), "/LANG=EN", "/FOO"});
    ASSERT_FALSE(viewPtr->boxes.empty());
    EXPECT_EQ(viewPtr->boxes[0].request.text,
              "Unknown command line options detected:\r\n\r\n/FOO\r\n");
    EXPECT_EQ(viewPtr->boxes[0].request.icon, MessageIcon::Warning);
    EXPECT_EQ(viewPtr->boxes[0].owner, BoxOwner::MainWindow);
    EXPECT_EQ(checks, 1);
}

// The braces are there, but the text between them climbs out of the folder, so it is treated as if
// no GUID had been given. The Updates folder is made regardless, and nothing may appear beside it.
TEST_F(UpdaterRunTest, ARunWithoutAUsableGuidEndsWithoutMakingItsFolder) {
    Register();
    Run({"/GAMEGUID={..\\..\\..\\..\\..\\..\\..\\..\\Windows\\abcd}", "/LANG=EN"});
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Running without the required parameter \"GameGUID\" impossible!"});
    EXPECT_EQ(checks, 0);
    EXPECT_FALSE(viewPtr->dialogVisible);
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(appData / "Corvane")) {
        made.push_back(entry.path().filename());
    }
    EXPECT_EQ(made, std::vector<fs::path>{"Updates"});
}

// The game is deliberately not registered. The first run stops at its box with no check made, so
// the single check counted at the end belongs to the installer's run.
TEST_F(UpdaterRunTest, AGameThatIsNotInstalledStopsAllButTheInstallersRun) {
    Run({Guid(), "/LANG=EN"});
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Not found no one installed game, corresponding "
                                                "to the specified GUID \"" +
                                                std::string(kGuid) + "\"."});
    EXPECT_EQ(checks, 0);

    // The installer runs before its game is there.
    Renew();
    offer = UpdateStateKind::NoUpdate;
    Run({Guid(), "/LANG=EN", "/MODE=SETUP"});
    EXPECT_TRUE(viewPtr->boxes.empty());
    EXPECT_EQ(checks, 1);
}

TEST_F(UpdaterRunTest, TheInstallersRunStaysQuietWhenARepackSwitchedItsCheckOff) {
    Register();
    fs::create_directory(exeDir / "SetupNotCheckUpdates");  // a folder does not count
    offer = UpdateStateKind::NoUpdate;
    Run({Guid(), "/MODE=SETUP"});
    EXPECT_EQ(checks, 1);

    // The file counts although its name is in lower case and has an extension. The number of
    // checks stays at the 1 of the first run.
    std::ofstream(exeDir / "setupnotcheckupdates.txt") << "";
    Renew();
    Run({Guid(), "/MODE=SETUP"});
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(viewPtr->mainWindowShown);
    EXPECT_TRUE(viewPtr->boxes.empty());
}

TEST_F(UpdaterRunTest, TheInstallersRunSkipsAnUpdateTheUserAlreadyDeclined) {
    Register();
    fs::create_directories(appData / "Corvane" / kGuid);
    // Version 12 is the one declined. An offer of 12 is passed over in silence after the check,
    // while 13 is newer and brings up the dialog with its sound.
    std::ofstream(appData / "Corvane" / kGuid / "Settings.ini")
        << "[Settings]\r\nSkipWindow=1\r\nUpdateVersion=12\r\n";
    offerVersion = 12;
    Run({Guid(), "/MODE=SETUP"});
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(Called("ShowDialog"));
    EXPECT_FALSE(viewPtr->mainWindowShown);

    offerVersion = 13;
    Renew();
    Run({Guid(), "/MODE=SETUP"});
    EXPECT_EQ(viewPtr->sounds, 1);
    EXPECT_TRUE(Called("ShowDialog"));
}

// The handle is Wine's: where Wine cannot be asked about it (no helper, a prefix Wine has
// not made), the number means nothing to the window system, so the dialog owns itself.
TEST_F(UpdaterRunTest, TheInstallersWindowThatWineCannotReachLeavesTheDialogOnItsOwn) {
    Register();
    const ScopedEnv helper("CORVANE_RUN_HELPER", (dir.Path() / "no-helper.exe").string());
    Run({Guid(), "/MODE=SETUP", "/FORMSPARENT=4660"});
    // The 0 stands for no owner: the number from the command line is dropped and not passed on to
    // the window system.
    EXPECT_EQ(viewPtr->CallsStartingWith("PlaceDialogOver"),
              std::vector<std::string>{"PlaceDialogOver 0"});
    EXPECT_EQ(viewPtr->sounds, 1);
    EXPECT_TRUE(Called("ShowDialog"));
}

// With no update to offer, the progress window is the only one the user sees. The game gets its
// parameters unchanged and its own folder as the working directory.
TEST_F(UpdaterRunTest, TheLauncherChecksBehindItsProgressWindowThenStartsTheGame) {
    Register();
    const fs::path game = dir.Path() / "game" / "game.exe";
    offer = UpdateStateKind::NoUpdate;
    Run({Guid(), "/MODE=LAUNCHER", "/GAMEEXEFULLPATH=" + PathToUtf8(game),
         "/GAMEEXECMDLINE=-window"});

    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(Called("ShowProgress"));
    EXPECT_TRUE(Called("HideProgress"));
    EXPECT_FALSE(Called("ShowDialog"));
    EXPECT_TRUE(viewPtr->boxes.empty());
    ASSERT_EQ(started.size(), 1U);
    EXPECT_EQ(started[0].fileName, PathToUtf8(game));
    EXPECT_EQ(started[0].parameters, "-window");
    EXPECT_EQ(started[0].directory, game.parent_path());
    EXPECT_EQ(started[0].operation, "");
}

// Skipping ends the check and not the launch, so the game starts once and no dialog appears.
TEST_F(UpdaterRunTest, TheLauncherStartsTheGameWhenTheUserSkipsTheCheck) {
    Register();
    duringCheck = [this] { viewPtr->events->OnProgressSkip(); };
    offer = UpdateStateKind::Checking;  // the check ends early, deciding nothing
    Run({Guid(), "/MODE=LAUNCHER", "/GAMEEXEPATH=game.exe"});
    EXPECT_FALSE(Called("ShowDialog"));
    EXPECT_EQ(started.size(), 1U);
}

TEST_F(UpdaterRunTest, AnExpiredReleaseStartsTheGameAtOnce) {
    Register();
    // No GUID is given on the command line, so the run takes it from this file. The release date
    // lies almost seven years before the fixed clock.
    std::ofstream(exeDir / "Version.dat")
        << "[VersionInfo]\r\nGameGUID=" << kGuid << "\r\nReleaseDate=01012020\r\n";
    Run({"/MODE=LAUNCHER", "/GAMEEXEPATH=game.exe"});
    EXPECT_EQ(checks, 0);
    EXPECT_FALSE(viewPtr->mainWindowShown);
    EXPECT_FALSE(Called("ShowProgress"));
    EXPECT_EQ(started.size(), 1U);
}

// The default action closes the dialog without applying the update, and the game starts without a
// question.
TEST_F(UpdaterRunTest, TheLauncherShowsTheDialogForAnUpdateAndStartsTheGameAfterIt) {
    Register();
    Run({Guid(), "/MODE=LAUNCHER", "/LANG=EN", "/GAMEEXEPATH=game.exe"});
    EXPECT_TRUE(Called("HideProgress"));
    EXPECT_TRUE(Called("ShowDialog"));
    EXPECT_EQ(viewPtr->title, "Demo Game Updater");
    EXPECT_EQ(started.size(), 1U);
}

// Whether the launcher starts its game once an update was applied in the run.
struct AppliedCase {
    const char* name;
    bool torrent;
    bool recheck;
    MessageAnswer answer;
    bool asked;
    bool starts;
};

class LaunchAfterUpdateTest : public UpdaterRunTest,
                              public ::testing::WithParamInterface<AppliedCase> {};

TEST_P(LaunchAfterUpdateTest, FollowsWhatTheUpdateWas) {
    const AppliedCase& c = GetParam();
    Register();
    // Plays the part of a finished update by setting what the flows would have left in the
    // context, and then closes the dialog.
    viewPtr->duringWait.emplace_back([this, c] {
        contextPtr->UpdateApplied = true;
        contextPtr->Info.PatchIsTorrent = c.torrent;
        contextPtr->Info.AllowRecheckAfterUpdate = c.recheck;
        (void)viewPtr->events->OnDialogCloseAsked();
    });
    // The answer is queued in every case but used only if the question comes up, so `asked` is
    // checked separately from whether the game started.
    viewPtr->scriptedAnswers.push_back(c.answer);
    Run({Guid(), "/MODE=LAUNCHER", "/LANG=EN", "/GAMEEXEPATH=game.exe"});
    const bool asked =
        std::any_of(viewPtr->boxes.begin(), viewPtr->boxes.end(),
                    [](const auto& box) { return box.request.text == "Launch game?"; });
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(started.size(), c.starts ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchAfterUpdateTest,
    ::testing::Values(AppliedCase{"installed", false, false, MessageAnswer::Yes, false, true},
                      AppliedCase{"torrentYes", true, false, MessageAnswer::Yes, true, true},
                      AppliedCase{"torrentNo", true, false, MessageAnswer::No, true, false},
                      AppliedCase{"recheck", false, true, MessageAnswer::Yes, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

// The negative window handle is refused as an error before any check. The old program file is
// already gone by then, so the clean-up comes before that option is handled.
TEST_F(UpdaterRunTest, AnErrorOfTheStepsIsShownAndTheLauncherStillStartsTheGame) {
    Register();
    std::ofstream(exeDir / "corvane.exe.old") << "old";
    EXPECT_EQ(Run({Guid(), "/MODE=LAUNCHER", "/GAMEEXEPATH=game.exe", "/FORMSPARENT=-5"}), 0);
    EXPECT_FALSE(fs::exists(exeDir / "corvane.exe.old"));
    ASSERT_EQ(viewPtr->boxes.size(), 1U);
    EXPECT_EQ(viewPtr->boxes[0].request.caption, "Corvane Error");
    EXPECT_EQ(viewPtr->boxes[0].request.icon, MessageIcon::None);
    EXPECT_EQ(viewPtr->boxes[0].owner, BoxOwner::None);
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(started.size(), 1U);
}

// An error in what a window's event started (the integration, a repeated check) does not
// leave the event's handler into the windows' loop: it ends the run's wait and is shown as
// the run's own errors are, and the launcher still starts its game.
TEST_F(UpdaterRunTest, AnErrorOfAnEventsFlowEndsTheRunInItsErrorBox) {
    const struct { const char* link; } cases[] = {{"wnd:integrate"}, {"wnd:clearignoredlist"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        Renew();
        started.clear();
        // Without this the second round would begin at 1, its first check would count as 2, and
        // duringCheck would throw before the link was clicked.
        checks = 0;
        Register();
        environment.flows.integrate = [] { throw std::runtime_error("the flow broke"); };
        // The first check has to pass so that the dialog opens. The check repeated by the second
        // link is number 2 and throws.
        duringCheck = [this] {
            if (checks > 1) {
                throw std::runtime_error("the flow broke");
            }
        };
        // This action does not close the dialog, and Run adds no default beside it, so the run can
        // end only through the error.
        viewPtr->duringWait.emplace_back(
            [this, &c] { EXPECT_NO_THROW(viewPtr->events->OnLinkClicked(c.link)); });
        EXPECT_EQ(Run({Guid(), "/MODE=LAUNCHER", "/LANG=EN", "/GAMEEXEPATH=game.exe"}), 0);

        EXPECT_TRUE(contextPtr->ExitRequested.load());
        ASSERT_FALSE(viewPtr->boxes.empty());
        EXPECT_EQ(viewPtr->boxes.back().request.text, "the flow broke");
        EXPECT_EQ(viewPtr->boxes.back().request.caption, "Corvane Error");
        EXPECT_EQ(started.size(), 1U);
    }
}

// The lack of the library costs a warning and clears SslAvailable, but does not stop the run.
TEST_F(UpdaterRunTest, AMissingTlsLibraryIsReportedAndTheCheckRuns) {
    Register();
    tls.usable = false;
    Run({Guid(), "/LANG=EN"});
    ASSERT_EQ(viewPtr->boxes.size(), 1U);
    EXPECT_EQ(viewPtr->boxes[0].request.icon, MessageIcon::Warning);
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(contextPtr->SslAvailable);
}

}  // namespace
}  // namespace corvane::testing
