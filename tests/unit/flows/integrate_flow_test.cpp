// The done page's integration link: the question about the folder found, the folder
// browser, the integration with the close button disabled, and the box that reports it.
#include "flows/integrate_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "install/custom_copy_file.h"
#include "support/file_bytes.h"
#include "text/path_text.h"
#include "text/text_format.h"
#include "unit/flows/presenter_fixture.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

// Runs IntegrateIntoRepack against a fake view and real files in a temporary folder, and checks
// the windows' steps, the copied bytes and the boxes. The fixture lays out a repack with two DVD
// folders and an update file; Integrate starts the presenter on the done page, runs the flow and
// condenses the recorded view calls into short words. Before each run a test scripts the answers,
// the browser's result and the setup path, since the flow takes them while it runs. The tables
// share one fixture, so every case first undoes what the case before it left.
constexpr const char* kPatchName = "Game_Update_12.exe";

// Only the path's text matters here; none of these files exist. The setup file's folder is offered
// as it stands unless its whole name is DVD1 in either letter case, which moves the offer one
// level up. So DVD1 gives /games/Repack, while DVD10 and MyDVD1, which merely contain that text,
// stay as they are.
TEST(OfferedSetupFolder, IsTheSetupFolderOrTheOneAboveItsFirstDvd) {
    const struct {
        const char* setupPath;
        const char* offered;
    } cases[] = {
        {"/games/Repack/setup.exe", "/games/Repack"},
        {"/games/Repack/DVD1/setup.exe", "/games/Repack"},
        {"/games/Repack/dvd1/setup.exe", "/games/Repack"},
        {"/games/Repack/DVD2/setup.exe", "/games/Repack/DVD2"},
        {"/games/Repack/DVD10/setup.exe", "/games/Repack/DVD10"},
        {"/games/Repack/MyDVD1/setup.exe", "/games/Repack/MyDVD1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OfferedSetupFolder(c.setupPath), fs::path(c.offered)) << c.setupPath;
    }
}

// A repack whose setup program lies in DVD1 and whose DVD2 is empty, beside an unrelated folder
// for the browser to return. The update itself waits in the updates folder that the base fixture
// creates.
class IntegrateFlow : public testing::PresenterTest {
  protected:
    IntegrateFlow() {
        // The texts the expected boxes are made of; Start makes the same again.
        context.Localizer.emplace(TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "Game X");
        // Two DVD folders keep the folder asked about and the folder written apart: the question
        // names Repack, the update lands below DVD2.
        fs::create_directories(repack / "DVD1");
        fs::create_directories(repack / "DVD2");
        fs::create_directories(other);
        WriteBytes(repack / "DVD1" / "setup.exe", "setup");
        // Replaces the base fixture's update.exe, so that the file on disk and the name in Info
        // agree; the tests look for the copy under this name.
        context.PatchFilePath = context.Config.UpdatesDir / kPatchName;
        WriteBytes(context.PatchFilePath, "update");
        context.Info.PatchName = kPatchName;
        context.Info.IntegrateInfo = "[Entry #3]<br>Path=Game_Update_12.exe";
        context.Info.HasIntegrateInfo = true;
    }

    // The flow from the done page, as the link starts it; what the windows were asked, as
    // short words in order.
    std::vector<std::string> Integrate() {
        // Start has to come first, because it builds the presenter used below. The calls recorded
        // up to the done page are then dropped, so the steps hold only what the flow itself asked
        // for.
        Start();
        presenter->ShowPage(DialogPage::Done);
        view.calls.clear();
        // The flow gets the setup path through a callback. It reads the member when called, so a
        // test may change setupPath right up to Integrate.
        IntegrateIntoRepack(context, *presenter, [this] { return setupPath; });
        std::vector<std::string> steps;
        for (const std::string& call : view.calls) {
            // Calls that match none of these three kinds are skipped, so page or text changes in
            // the view do not disturb the expected steps. Question and report both become "box";
            // the tests tell them apart by position, first and last.
            if (call.starts_with("ShowMessage")) {
                steps.emplace_back("box");
            } else if (call == "BrowseForFolder") {
                steps.emplace_back("browse");
            } else if (call.starts_with("SetButtonEnabled CancelOk")) {
                steps.emplace_back(call.ends_with("no") ? "disabled" : "enabled");
            }
        }
        return steps;
    }

    // Make replaces the localizer on every start, so the texts are fetched anew after a run and no
    // reference is kept across one.
    const TLocalizer& Texts() const { return *context.Localizer; }

    fs::path repack = dir / "Repack";
    fs::path other = dir / "Other";
    // Must stay below repack, because members are initialised in the order of declaration and this
    // path is built from it.
    std::optional<fs::path> setupPath = repack / "DVD1" / "setup.exe";
};

TEST_F(IntegrateFlow, TheFolderFoundIsAskedAboutThenTheBrowserHasTheLastWord) {
    struct Case {
        const char* name;
        std::optional<fs::path> setupPath;  // relative to the temporary folder
        std::vector<MessageAnswer> answers;
        std::optional<fs::path> browsed;  // relative to the temporary folder
        std::vector<std::string> steps;
        std::optional<fs::path> target;  // where the update lands; none: nowhere
    };
    // Kept relative like the table's other paths, so that the loop can recognise by comparison the
    // cases in which a question is due.
    const fs::path setup = fs::path("Repack") / "DVD1" / "setup.exe";
    const Case cases[] = {
        {"yes: the folder above DVD1, written in its last DVD folder",
         setup,
         {MessageAnswer::Yes},
         std::nullopt,
         {"box", "disabled", "enabled", "box"},
         fs::path("Repack/DVD2/Updates")},
        {"no: the browser's folder",
         setup,
         {MessageAnswer::No},
         fs::path("Other"),
         {"box", "browse", "disabled", "enabled", "box"},
         fs::path("Other/Updates")},
        {"no, then the browser cancelled",
         setup,
         {MessageAnswer::No},
         std::nullopt,
         {"box", "browse"},
         std::nullopt},
        {"cancel", setup, {MessageAnswer::Cancel}, fs::path("Other"), {"box"}, std::nullopt},
        {"no file at the setup path: straight to the browser",
         fs::path("Repack/gone.exe"),
         {},
         fs::path("Other"),
         {"browse", "disabled", "enabled", "box"},
         fs::path("Other/Updates")},
        {"no setup path known", std::nullopt, {}, std::nullopt, {"browse"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder left by an earlier case would spoil the checks below: the first case fills
        // DVD2/Updates, and the cancelled ones expect it to be absent.
        fs::remove_all(repack / "DVD2" / "Updates");
        fs::remove_all(other / "Updates");
        // Ends the old presenter before Start replaces the localizer in the context that presenter
        // was built over.
        presenter.reset();
        view.boxes.clear();
        // Only the question gets a scripted answer; the report box at the end of a successful run
        // needs none.
        view.scriptedAnswers.assign(c.answers.begin(), c.answers.end());
        view.scriptedFolders.clear();
        // One browser result is queued in every case, and an empty one stands for a cancelled
        // browser. The "cancel" case queues Other as well, to show that the folder is not used
        // when the browser must not open.
        view.scriptedFolders.push_back(c.browsed ? std::optional(dir / *c.browsed) : std::nullopt);
        setupPath = c.setupPath ? std::optional(dir / *c.setupPath) : std::nullopt;

        EXPECT_EQ(Integrate(), c.steps);
        EXPECT_FALSE(presenter->DialogBusy());
        // True only when the setup program is really there. Repack/gone.exe and an unknown path
        // skip the question, so their first box, if there is one, is not a question.
        if (c.setupPath == setup) {
            const auto& question = view.boxes.front();
            EXPECT_EQ(question.request.text,
                      FormatText(Texts().IntegrateFoudSetupPath, {PathToUtf8(repack)}));
            EXPECT_EQ(question.request.caption, Texts().IntegrateFoudSetupPathCaption);
            EXPECT_EQ(question.request.icon, MessageIcon::Question);
            EXPECT_EQ(question.request.buttons, MessageButtons::YesNoCancel);
            EXPECT_EQ(question.owner, BoxOwner::Dialog);
        }
        if (!c.target) {
            // Not even an empty Updates folder may appear when the user backs out.
            EXPECT_FALSE(fs::exists(repack / "DVD2" / "Updates"));
            EXPECT_FALSE(fs::exists(other / "Updates"));
            continue;
        }
        EXPECT_EQ(ReadBytes(dir / *c.target / kPatchName), "update");
        const auto& report = view.boxes.back();
        EXPECT_EQ(report.request.text, Texts().IntegrateDone);
        EXPECT_EQ(report.request.caption, Texts().IntegrateDoneCapt);
        EXPECT_EQ(report.request.icon, MessageIcon::Information);
        EXPECT_EQ(report.owner, BoxOwner::Dialog);
    }
}

// A copy of several blocks: between them the user's acts are handled while the dialog takes
// no input, so a click on the dialog does nothing and the close box is refused; the dialog
// takes input again once the copy is over.
TEST_F(IntegrateFlow, BetweenCopiedBlocksTheWindowsLiveAndTheDialogTakesNoInput) {
    // Three full blocks and one byte need a fourth, short block, which leaves enough gaps for the
    // two scripted events. The size check at the end would notice a lost last byte.
    WriteBytes(context.PatchFilePath, std::string(3 * kCopyBlockSize + 1, 'u'));
    view.scriptedAnswers = {MessageAnswer::Yes};
    // Both flags start at the values the test refuses, so an event that fails to record them
    // cannot pass.
    struct Seen {
        bool dialogEnabled = true;
        bool closed = true;
        int integrationsStarted = 0;
    };
    std::vector<Seen> seen;
    for (int block = 0; block < 2; ++block) {
        view.duringWait.emplace_back([this, &seen] {
            Seen now;
            now.dialogEnabled = view.dialogEnabled;
            now.closed = presenter->OnDialogCloseAsked();
            // An accepted click would raise the counter in RecordingActions. The run under test is
            // called directly and does not count there, so the expected number is 0 rather than 1.
            presenter->OnLinkClicked("wnd:integrate");
            presenter->OnButtonPressed(DialogButton::CancelOk);
            now.integrationsStarted = actions.integrations;
            seen.push_back(now);
        });
    }

    EXPECT_EQ(Integrate(), (std::vector<std::string>{"box", "disabled", "enabled", "box"}));

    // Stops here if the events did not run, since the loop below would pass on an empty list
    // without checking anything.
    ASSERT_EQ(seen.size(), 2U) << "no event was handled between the blocks";
    for (const Seen& now : seen) {
        EXPECT_FALSE(now.dialogEnabled);
        EXPECT_FALSE(now.closed);
        EXPECT_EQ(now.integrationsStarted, 0);
    }
    EXPECT_TRUE(view.dialogEnabled);
    EXPECT_FALSE(presenter->DialogClosed());
    EXPECT_EQ(ReadBytes(repack / "DVD2" / "Updates" / kPatchName).size(), 3 * kCopyBlockSize + 1);
    EXPECT_EQ(view.boxes.back().request.text, Texts().IntegrateDone);
}

// The browser opens where the repack most likely is, never in the working folder: the
// offered folder when it is there, else the prefix's drive C:.
TEST_F(IntegrateFlow, TheBrowserOpensAtTheOfferedFolderElseAtTheDrive) {
    const fs::path drive = dir / "prefix" / "drive_c";
    fs::create_directories(drive);
    fs::create_directories(dir / "prefix" / "dosdevices");
    // The link's target is relative to the folder holding the link, so ../drive_c leads from
    // dosdevices back to prefix/drive_c.
    fs::create_directory_symlink("../drive_c", dir / "prefix" / "dosdevices" / "c:");
    const testing::ScopedEnv prefix("WINEPREFIX", PathToUtf8(dir / "prefix"));
    const struct {
        const char* name;
        std::optional<fs::path> setupPath;  // relative to the temporary folder
        std::vector<MessageAnswer> answers;
        fs::path start;
    } cases[] = {
        {"the folder found, not taken",
         fs::path("Repack/DVD1/setup.exe"),
         {MessageAnswer::No},
         repack},
        {"no setup program, its folder there", fs::path("Repack/gone.exe"), {}, repack},
        {"its folder gone too", fs::path("Gone/DVD1/setup.exe"), {}, drive},
        {"no setup path known", std::nullopt, {}, drive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.reset();
        view.browseStarts.clear();
        view.scriptedAnswers.assign(c.answers.begin(), c.answers.end());
        // The browser is cancelled each time; only the folder it opened at matters, and nothing is
        // copied between cases.
        view.scriptedFolders = {std::nullopt};
        setupPath = c.setupPath ? std::optional(dir / *c.setupPath) : std::nullopt;
        Integrate();
        ASSERT_EQ(view.browseStarts.size(), 1u);
        // Compares the folders meant, not their spelling, so a path through the c: link and one
        // through drive_c count as the same place.
        EXPECT_TRUE(fs::equivalent(view.browseStarts.front(), c.start))
            << view.browseStarts.front();
    }
}

// Neither the offered folder nor the prefix exists, so both choices fall away and an empty path is
// left.
TEST(BrowseStartFolder, IsEmptyWithoutAPrefixDrive) {
    const testing::TempDir dir;
    const testing::ScopedEnv prefix("WINEPREFIX", PathToUtf8(dir / "no-prefix"));
    EXPECT_EQ(BrowseStartFolder(dir / "Gone" / "setup.exe"), fs::path());
}

TEST_F(IntegrateFlow, AFailureIsReportedByItsKind) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::optional<std::string> report;  // none: no box
    };
    // The reports are formatted while the table is built, from the localizer the constructor made.
    // The missing updates are given as 11, 10 but expected as 10, 11, one to a line. In the last
    // case a folder with something in it takes the place of Config.ini, so it cannot be read as a
    // file.
    const Case cases[] = {
        {"required updates missing",
         [this] {
             context.Info.IntegrateReqPrevFiles = "Upd_11.exe|Upd_10.exe";
             context.Info.HasIntegrateReqPrevFiles = true;
         },
         FormatText(Texts().IntReqFilesNotFound, {"Upd_10.exe\r\nUpd_11.exe\r\n"})},
        {"the update cannot be copied", [this] { fs::remove(context.PatchFilePath); },
         FormatText(Texts().IntegrateCopyFail, {"Error opening source file: "})},
        {"Config.ini cannot be read",
         [this] { fs::create_directories(repack / "DVD2" / "Updates" / "Config.ini" / "x"); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.reset();
        view.boxes.clear();
        view.scriptedAnswers = {MessageAnswer::Yes};
        // These resets undo the three arrangements in turn: the required updates, the removed
        // update file and the folder named Config.ini. The case's own arrangement has to follow
        // them, or they would wipe it out.
        context.Info.HasIntegrateReqPrevFiles = false;
        WriteBytes(context.PatchFilePath, "update");
        fs::remove_all(repack / "DVD2" / "Updates");
        c.arrange();

        const std::vector<std::string> steps = Integrate();
        // This failure shows no box, yet the close button must still be enabled again.
        if (!c.report) {
            EXPECT_EQ(steps, (std::vector<std::string>{"box", "disabled", "enabled"}));
            continue;
        }
        EXPECT_EQ(steps, (std::vector<std::string>{"box", "disabled", "enabled", "box"}));
        const auto& report = view.boxes.back();
        // Only the beginning is compared, because the copy error goes on with details that the
        // table does not fix.
        EXPECT_TRUE(report.request.text.starts_with(*c.report)) << report.request.text;
        EXPECT_EQ(report.request.caption, "");
        EXPECT_EQ(report.request.icon, MessageIcon::Warning);
        EXPECT_EQ(report.owner, BoxOwner::Dialog);
    }
}

}  // namespace
}  // namespace corvane
