// Closing the dialog: when it may close, its two questions and what they write, and the
// clean-up that follows; the progress window's skip and the hidden main window's close.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/game_settings.h"
#include "settings/ignored_versions.h"
#include "settings/proxy_settings.h"
#include "unit/flows/presenter_fixture.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Closes the presenter's windows by their different routes and compares the recorded view calls,
// message boxes, context flags and files on disk. A test typically starts the presenter in a mode,
// shows a page and asks for the close; boxes take their default answer unless scriptedAnswers
// supplies one. ExitRequested tells that a close went through, and it lives in the context rather
// than in the presenter, so several tests clear it before they build the next presenter.
constexpr const char* kSetupQuestion =
    "Do not show information about this update when you run the installer?\r\n\r\nTo "
    "completely disable the check for updates when you run the installer, create next to him "
    "empty file SetupNotCheckUpdates.";
constexpr const char* kSetupCaption = "Refusal to receive update information";
constexpr const char* kIgnoreQuestion =
    "Ignore this update in the future?\r\n\r\nAnswer Yes, you can not receive the dependent "
    "updates.\r\n\r\nList of Ignored updates can be cleaned from the settings menu.";
constexpr const char* kIgnoreCaption = "Refusal to update";

class DialogClosing : public testing::PresenterTest {
  protected:
    // The update page of an available update, shown.
    void OfferOnUpdatePage(RunMode mode) {
        Start(mode);
        // This 12 is the version that a Yes later leaves in the game settings and on the ignored
        // list.
        Offer(12);
        presenter->ShowPage(DialogPage::Checking);
        presenter->ShowPage(DialogPage::Information);
    }

    void ExpectQuestion(std::size_t index, const char* text, const char* caption) {
        // A fatal assertion leaves only this helper, so it guards the index below but does not
        // stop the calling test.
        ASSERT_LT(index, view.boxes.size());
        const auto& box = view.boxes[index];
        EXPECT_EQ(box.request.text, text);
        EXPECT_EQ(box.request.caption, caption);
        EXPECT_EQ(box.request.icon, MessageIcon::Question);
        EXPECT_EQ(box.request.buttons, MessageButtons::YesNo);
        EXPECT_EQ(box.request.defaultAnswer, MessageAnswer::No);
    }
};

TEST_F(DialogClosing, QuestionsByModeStateAndPage) {
    struct Case {
        const char* name;
        RunMode mode;
        bool critical;
        bool allowIgnore;
        bool onOptionsPage;
        std::vector<const char*> questions;
    };
    // Setup asks its first question in each of its cases, and a second one only when the update is
    // not critical, may be ignored and the options page is not showing. The other modes ask once,
    // when ignoring is allowed and the options page is not showing; there a critical update is
    // asked about too, as the launcher case shows.
    const Case cases[] = {
        {"setup, both apply", RunMode::SETUP, false, true, false, {kSetupQuestion, kSetupQuestion}},
        {"setup, critical", RunMode::SETUP, true, true, false, {kSetupQuestion}},
        {"setup, no ignoring", RunMode::SETUP, false, false, false, {kSetupQuestion}},
        {"setup, from the options page", RunMode::SETUP, false, true, true, {kSetupQuestion}},
        {"updater", RunMode::UPDATER, false, true, false, {kIgnoreQuestion}},
        {"launcher, critical", RunMode::LAUNCHER, true, true, false, {kIgnoreQuestion}},
        {"updater, no ignoring", RunMode::UPDATER, false, false, false, {}},
        {"updater, from the options page", RunMode::UPDATER, false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left its boxes and a set exit flag behind. Without this clearing, the
        // count below would include old boxes.
        presenter.reset();
        view.boxes.clear();
        context.ExitRequested = false;
        context.Info.Critical = c.critical;
        context.Info.AllowIgnore = c.allowIgnore;
        OfferOnUpdatePage(c.mode);
        if (c.onOptionsPage) {
            presenter->OnButtonPressed(DialogButton::Options);
        }
        // No answers are scripted, so the first box gets No and the second still follows: the
        // second question does not depend on a Yes to the first.
        ASSERT_TRUE(presenter->OnDialogCloseAsked());
        ASSERT_EQ(view.boxes.size(), c.questions.size());
        const char* caption = c.mode == RunMode::SETUP ? kSetupCaption : kIgnoreCaption;
        for (std::size_t i = 0; i < c.questions.size(); ++i) {
            ExpectQuestion(i, c.questions[i], caption);
        }
    }
}

TEST_F(DialogClosing, TheSetupQuestionHidesTheDialogFirst) {
    context.Info.AllowIgnore = false;
    OfferOnUpdatePage(RunMode::SETUP);
    // Start and the page changes have filled the call list; clearing it makes index 0 the first
    // call of the close itself.
    view.calls.clear();
    ASSERT_TRUE(presenter->OnDialogCloseAsked());
    ASSERT_GE(view.calls.size(), 2U);
    EXPECT_EQ(view.calls[0], "HideDialog");
    EXPECT_TRUE(view.calls[1].starts_with("ShowMessage "));
}

TEST_F(DialogClosing, YesTwiceWritesTheSkipAndIgnoresTheVersion) {
    context.Info.AllowIgnore = true;
    // An entry that is already there shows that ignoring adds to the list: 7 before and 12 now
    // give "7,12", where a replaced list would give "12".
    AddIgnoredVersions(context.IgnoredVersions, "7");
    OfferOnUpdatePage(RunMode::SETUP);
    // Setup asks twice for this update, so two answers are needed to leave all three traces: the
    // skip flag, the version and the longer ignored list.
    view.scriptedAnswers = {MessageAnswer::Yes, MessageAnswer::Yes};
    ASSERT_TRUE(presenter->OnDialogCloseAsked());
    EXPECT_EQ(ReadSkipWindow(GameSettingsFile()), 1);
    EXPECT_EQ(ReadUpdateVersion(GameSettingsFile()), 12);
    EXPECT_EQ(ReadIgnoredVersionValue(GameSettingsFile()), "7,12");
}

TEST_F(DialogClosing, NoTwiceWritesNothingOfTheGame) {
    context.Info.AllowIgnore = true;
    OfferOnUpdatePage(RunMode::SETUP);
    ASSERT_TRUE(presenter->OnDialogCloseAsked());  // both boxes take their default, No
    // A refusal must not even create the settings file, so its absence is checked rather than its
    // values.
    EXPECT_FALSE(fs::exists(GameSettingsFile()));
    EXPECT_EQ(context.IgnoredVersions.Count(), 0);
}

TEST_F(DialogClosing, ABusyDialogStaysAsItWas) {
    context.Info.AllowIgnore = true;
    OfferOnUpdatePage(RunMode::UPDATER);
    presenter->SetDialogBusy(true);
    view.calls.clear();
    // The close box, the cancel button and the main window's close are all turned away while the
    // dialog is busy. The empty call list shows that no question was asked and nothing was hidden.
    EXPECT_FALSE(presenter->OnDialogCloseAsked());
    presenter->OnButtonPressed(DialogButton::CancelOk);
    presenter->OnMainWindowClose();
    EXPECT_TRUE(view.calls.empty());
    EXPECT_FALSE(context.ExitRequested.load());
    EXPECT_FALSE(view.dialogClosed);

    // The same button works once the flag is down, so being busy was all that held it back.
    presenter->SetDialogBusy(false);
    presenter->OnButtonPressed(DialogButton::CancelOk);
    EXPECT_TRUE(view.dialogClosed);
    EXPECT_TRUE(context.ExitRequested.load());
}

TEST_F(DialogClosing, CleansUpAfterTheQuestions) {
    Start();
    // Set after Start and held only in the context, so finding it in the file below shows that the
    // close saved it.
    context.Proxy = {true, "proxy.local", 3128, "", ""};
    const fs::path updates = context.Config.UpdatesDir;
    std::ofstream(updates / "patch.exe.tmp") << "partial";
    // The upper-case extension checks that the match ignores case.
    std::ofstream(updates / "OLD.TMP") << "partial";
    std::ofstream(updates / "patch.exe") << "complete";
    fs::create_directories(updates / "sub");
    // The clean-up stays in the top folder, so a matching file one level down survives.
    std::ofstream(updates / "sub" / "inner.tmp") << "kept";
    // A real folder is kept even when its name matches.
    fs::create_directories(updates / "folder.tmp");
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "kept";
    // A link to a folder is removed as a link. Following it would empty or delete a folder outside
    // the updates folder, which keep.txt would reveal.
    fs::create_directory_symlink(outside, updates / "link.tmp");

    ASSERT_TRUE(presenter->OnDialogCloseAsked());

    EXPECT_EQ(LoadProxySettings(context.Config.AppDataDir / "UpdaterSettings.ini").ProxyIp,
              "proxy.local");
    EXPECT_TRUE(view.dialogAnimationsStopped);
    EXPECT_TRUE(context.ExitRequested.load());
    EXPECT_FALSE(fs::exists(updates / "patch.exe.tmp"));
    EXPECT_FALSE(fs::exists(updates / "OLD.TMP"));
    EXPECT_TRUE(fs::exists(updates / "patch.exe"));
    EXPECT_TRUE(fs::exists(updates / "sub" / "inner.tmp"));
    EXPECT_TRUE(fs::is_directory(updates / "folder.tmp"));
    // symlink_status looks at the link itself. Plain exists follows it and would also say false
    // for a link left dangling after its target was deleted.
    EXPECT_FALSE(fs::exists(fs::symlink_status(updates / "link.tmp")));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(presenter->DialogClosed());
    // The close box closes the window itself; the presenter does not close it again.
    EXPECT_FALSE(view.dialogClosed);
}

// A close while the download's worker still writes its temporary file: the file goes once
// the download flow has waited for the worker's end, not while the worker may hold it.
TEST_F(DialogClosing, TheTemporaryFilesGoOnceTheRunningDownloadHasEnded) {
    OfferOnUpdatePage(RunMode::UPDATER);
    // The links and the size are set after the first showing, so the pages are gone through again
    // to enter Information with a download on offer.
    context.Info.HasPatchLinks = true;
    context.Info.PatchSize = 1000;
    presenter->ShowPage(DialogPage::Checking);
    presenter->ShowPage(DialogPage::Information);
    const fs::path partial = context.Config.UpdatesDir / "patch.exe.tmp";
    bool keptWhileRunning = false;
    // This runs inside the download action, so the close is nested in the handling of the Download
    // button. The file's presence has to be noted here, because it is gone by the time the press
    // returns.
    actions.whileDownloading = [&] {
        presenter->ShowPage(DialogPage::Progress);
        std::ofstream(partial) << "partial";
        EXPECT_TRUE(presenter->OnDialogCloseAsked());
        keptWhileRunning = fs::exists(partial);
    };
    presenter->OnButtonPressed(DialogButton::Download);
    ASSERT_EQ(actions.downloads, 1);
    EXPECT_TRUE(keptWhileRunning);
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_TRUE(context.ExitRequested.load());
}

TEST_F(DialogClosing, AFailedSaveIsShownAndTheClosingGoesOn) {
    // A file where the settings folder should be: nothing can be written below it.
    fs::remove_all(context.Config.AppDataDir);
    std::ofstream(context.Config.AppDataDir) << "not a folder";
    Start();
    ASSERT_TRUE(presenter->OnDialogCloseAsked());
    // No update is offered in this test, so the one box is the report of the failed save, and its
    // text names the file that could not be written.
    ASSERT_EQ(view.boxes.size(), 1U);
    EXPECT_EQ(view.boxes[0].request.icon, MessageIcon::Error);
    EXPECT_NE(view.boxes[0].request.text.find("UpdaterSettings.ini"), std::string::npos);
    EXPECT_TRUE(context.ExitRequested.load());
}

TEST_F(DialogClosing, ClosingTwiceAsksOnce) {
    context.Info.AllowIgnore = true;
    OfferOnUpdatePage(RunMode::UPDATER);
    presenter->OnButtonPressed(DialogButton::CancelOk);
    EXPECT_TRUE(view.dialogClosed);
    // The window is already closed by the button. A late close request is still granted, but
    // neither it nor CloseDialog asks the question again or passes a second CloseDialog to the
    // view.
    EXPECT_TRUE(presenter->OnDialogCloseAsked());
    presenter->CloseDialog();
    EXPECT_EQ(view.boxes.size(), 1U);
    EXPECT_EQ(view.CallsStartingWith("CloseDialog").size(), 1U);
}

TEST_F(DialogClosing, CancelOnTheProgressPageGoesBackOrClosesAForcedUpdate) {
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force);
        presenter.reset();
        context.ExitRequested = false;
        context.DownloadCancelled = false;
        Start();
        Offer();
        context.Info.ForceUpdate = force;
        context.ErrorPageText = "failed";
        // Showing Error before Progress makes Error the page to go back to. With a forced update
        // there is no going back: the same button closes the dialog. The download is marked
        // cancelled in both cases.
        presenter->ShowPage(DialogPage::Error);
        presenter->ShowPage(DialogPage::Progress);
        presenter->OnButtonPressed(DialogButton::CancelOk);
        EXPECT_TRUE(context.DownloadCancelled);
        EXPECT_EQ(presenter->DialogClosed(), force);
        if (!force) {
            EXPECT_EQ(presenter->ActivePage(), DialogPage::Error);
        }
    }
}

TEST_F(DialogClosing, CloseOnTheDonePageRestartsTheUpdaterWhenAsked) {
    struct Case {
        RunMode mode;
        bool allowRecheck;
        bool restarts;
    };
    // A restart needs both a mode other than setup and the permission to check again; the last two
    // rows each take away one of these.
    const Case cases[] = {{RunMode::UPDATER, true, true},
                          {RunMode::LAUNCHER, true, true},
                          {RunMode::SETUP, true, false},
                          {RunMode::UPDATER, false, false}};
    for (const Case& c : cases) {
        presenter.reset();
        shellRequests.clear();
        Start(c.mode);
        context.Info.AllowRecheckAfterUpdate = c.allowRecheck;
        presenter->ShowPage(DialogPage::Done);
        presenter->OnButtonPressed(DialogButton::CancelOk);
        EXPECT_TRUE(presenter->DialogClosed());
        ASSERT_EQ(shellRequests.size(), c.restarts ? 1U : 0U);
        if (c.restarts) {
            // The operation is empty here, unlike the "open" used for links, because this starts
            // the updater's own executable with its parameters.
            EXPECT_EQ(shellRequests[0].operation, "");
            EXPECT_EQ(shellRequests[0].fileName, PathToUtf8(context.Config.ExePath));
            EXPECT_EQ(shellRequests[0].parameters, "/GAMEGUID=x /LANG=EN");
        }
    }
}

TEST_F(DialogClosing, TheProgressWindowSkipsTheCheckOnce) {
    // Make builds the presenter without showing the dialog, so the progress window is the only one
    // up.
    Make(RunMode::LAUNCHER);
    presenter->SetTitle("Checking for updates..");
    presenter->ShowProgressWindow();
    EXPECT_TRUE(view.progressVisible);
    EXPECT_EQ(view.progressStatus, "Checking for available updates...");
    EXPECT_EQ(view.progressHint, "ESC - skip");
    EXPECT_EQ(view.title, "Checking for updates..");

    presenter->OnProgressSkip();
    EXPECT_TRUE(view.progressClosed);
    EXPECT_TRUE(context.ExitRequested.load());
    // Cleared so that a second skip, which may arrive after the window has closed, can be shown to
    // reach the view with nothing.
    view.calls.clear();
    presenter->OnProgressSkip();
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(DialogClosing, TheMainWindowPassesItsCloseOn) {
    // The dialog when it shows,
    Start();
    presenter->OnMainWindowClose();
    EXPECT_TRUE(view.dialogClosed);

    // else the progress window when it shows,
    presenter.reset();
    context.ExitRequested = false;
    Make(RunMode::LAUNCHER);
    presenter->ShowProgressWindow();
    presenter->OnMainWindowClose();
    EXPECT_TRUE(view.progressClosed);
    EXPECT_TRUE(context.ExitRequested.load());

    // else it ends the run itself.
    presenter.reset();
    context.ExitRequested = false;
    Make(RunMode::SETUP);
    // Neither window shows here. Calls made while building the presenter are dropped, so the list
    // below speaks only of the close.
    view.calls.clear();
    presenter->OnMainWindowClose();
    EXPECT_TRUE(context.ExitRequested.load());
    EXPECT_TRUE(view.calls.empty());
}

}  // namespace
}  // namespace corvane
