// What the dialog's buttons become after a page switch, by page, mode, outcome of the check
// and the update's flags: one table, run through the presenter against the fake windows.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

#include "unit/flows/presenter_fixture.h"
#include "updateinfo/patch_links.h"

namespace corvane {
namespace {

using testing::PageName;

// The update's side of a table row. Rows fill it by position, so a new or moved field changes the
// meaning of every row.
struct Flags {
    bool expired;
    bool links;             // HasPatchLinks
    bool torrent;           // PatchIsTorrent
    bool torrentAvailable;  // TorrentAvailable
    std::int32_t size;      // PatchSize
    bool force;             // ForceUpdate
};

// 1572864 / (1024 * 1024) = 1.5, which the caption in kInstall shows with two decimals.
constexpr std::int32_t kSize = 1572864;  // 1.50 MB
//                       expired links torrent torrentAvailable size force
constexpr Flags kPlain{false, true, false, false, kSize, false};
// Differs from kPlain in the last field only, so two rows that differ just in these flags show
// what ForceUpdate does.
constexpr Flags kForced{false, true, false, false, kSize, true};

// The caption counts even for a hidden button: a size of 0 expects "Install (0 B)" with visible
// false.
struct Shown {
    std::string caption;
    bool visible = false;
};

// One row of the table: the fields up to flags are set before the switch, the rest is compared
// after it. The page asked for and the page reached can differ, as when a failed check asks for
// Information and ends on Error.
struct Case {
    const char* name;
    DialogPage page;
    RunMode mode;
    UpdateStateKind state;
    Flags flags;
    // Expected:
    DialogPage activePage;
    Shown download;
    // Only a caption, because the close button is expected to be visible wherever the buttons are
    // compared.
    std::string cancelOk;
    Shown options;
    // Empty means that none of the three buttons may be the default.
    std::optional<DialogButton> defaultButton;
    // The button the presenter presses without the user: Download must then have started one
    // download, CancelOk must have closed the dialog.
    std::optional<DialogButton> autoPressed;
};

// Failures name the case, not its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

constexpr auto kChecking = DialogPage::Checking;
constexpr auto kInfo = DialogPage::Information;
constexpr auto kProgress = DialogPage::Progress;
constexpr auto kError = DialogPage::Error;
constexpr auto kDone = DialogPage::Done;
constexpr auto kOptions = DialogPage::Options;
constexpr auto kUpdater = RunMode::UPDATER;
constexpr auto kSetup = RunMode::SETUP;
constexpr auto kLauncher = RunMode::LAUNCHER;
constexpr auto kAvailable = UpdateStateKind::Available;
constexpr auto kDownload = DialogButton::Download;
constexpr auto kCancelOk = DialogButton::CancelOk;
// The button, as opposed to kOptions, which is the page.
constexpr auto kOptionsButton = DialogButton::Options;
// No button takes Enter: it would only cancel what runs.
constexpr std::optional<DialogButton> kNone;

// The empty caption says that no page on the way gave the download button a text.
const Shown kHidden{"", false};
const Shown kInstall{"Install (1.50 MB)", true};
const Shown kOptionsShown{"Options", true};
// Hiding this button does not clear its caption.
const Shown kOptionsHidden{"Options", false};

// clang-format off
const Case kCases[] = {
    // name, page, mode, state, flags,
    //     then: active page, download, close button, options, Enter's button, pressed by
    //     itself
    {"checking page", kChecking, kUpdater, UpdateStateKind::Checking, kPlain,
         kChecking, kHidden, "Close", kOptionsHidden, kNone, {}},
    {"direct update", kInfo, kUpdater, kAvailable, kPlain,
         kInfo, kInstall, "Close", kOptionsShown, kDownload, {}},
    {"direct update in the launcher", kInfo, kLauncher, kAvailable, kPlain,
         kInfo, kInstall, "Close", kOptionsShown, kDownload, {}},
    {"forced direct update presses download", kInfo, kUpdater, kAvailable, kForced,
         kInfo, kInstall, "Close", kOptionsShown, kDownload, kDownload},
    {"size 0: no download, Enter closes", kInfo, kUpdater, kAvailable,
     {false, true, false, false, 0, false},
         kInfo, {"Install (0 B)", false}, "Close", kOptionsShown, kCancelOk, {}},
    {"negative size, forced: nothing pressed", kInfo, kLauncher, kAvailable,
     {false, true, false, false, -5, true},
         kInfo, {"Install (-5 B)", false}, "Close", kOptionsShown, kCancelOk, {}},
    {"setup with a torrent offered", kInfo, kSetup, kAvailable,
     {false, true, false, true, kSize, false},
         kInfo, {"Download .torrent", true}, "Close", kOptionsShown, kDownload, {}},
    {"setup without a torrent", kInfo, kSetup, kAvailable, kForced,
         kInfo, {"Download .torrent", false}, "Close", kOptionsShown, kCancelOk, {}},
    {"update delivered as a torrent", kInfo, kUpdater, kAvailable,
     {false, true, true, false, kSize, false},
         kInfo, {"Download .torrent", true}, "Close", kOptionsShown, kDownload, {}},
    {"no links: download stays as it was", kInfo, kUpdater, kAvailable,
     {false, false, false, false, kSize, false},
         kInfo, kHidden, "Close", kOptionsShown, kCancelOk, {}},
    {"no update", kInfo, kUpdater, UpdateStateKind::NoUpdate, kPlain,
         kInfo, kHidden, "Close", kOptionsShown, kCancelOk, {}},
    {"expired release", kInfo, kUpdater, UpdateStateKind::Checking,
     {true, true, false, false, kSize, false},
         kInfo, kHidden, "Close", kOptionsHidden, kCancelOk, {}},
    {"failed check goes on to the error page", kInfo, kUpdater, UpdateStateKind::Error, kPlain,
         kError, {"Retry", true}, "Close", kOptionsShown, kDownload, {}},
    {"progress page", kProgress, kUpdater, kAvailable, kForced,
         kProgress, kHidden, "Cancel", kOptionsHidden, kNone, {}},
    {"error page", kError, kLauncher, kAvailable, kPlain,
         kError, {"Retry", true}, "Close", kOptionsShown, kDownload, {}},
    {"error page of an expired release", kError, kUpdater, kAvailable,
     {true, true, false, false, kSize, false},
         kError, {"Retry", true}, "Close", kOptionsHidden, kDownload, {}},
    {"done page", kDone, kUpdater, kAvailable, kPlain,
         kDone, kHidden, "Close", kOptionsHidden, kCancelOk, {}},
    {"done page of a forced update closes", kDone, kUpdater, kAvailable, kForced,
         kDone, kHidden, "Close", kOptionsHidden, kCancelOk, kCancelOk},
    {"options page", kOptions, kSetup, kAvailable, kPlain,
         kOptions, kHidden, "Close", {"Back", true}, kOptionsButton, {}},
};
// clang-format on

class ButtonRules : public testing::PresenterTest {
  protected:
    // A direct update of 1000 bytes, forced or not, its state set or left to a check.
    void DirectUpdate(bool force, bool available = true) {
        // Without the offer the update state stays as it is, so that a later check can be what
        // makes the update available.
        if (available) {
            Offer();
        }
        context.Info.HasPatchLinks = true;
        // The size has to be above 0, or the download button would stay hidden.
        context.Info.PatchSize = 1000;
        context.Info.ForceUpdate = force;
    }
};

// Takes WithParamInterface rather than TestWithParam, which would bring in a second
// ::testing::Test base beside the fixture's own.
class ButtonRuleTable : public testing::PresenterTest,
                        public ::testing::WithParamInterface<Case> {};

// Runs one row: fills the context, switches to the page from a different one and compares the
// presenter, the fake windows and the recorded actions.
TEST_P(ButtonRuleTable, AfterTheSwitch) {
    const Case& c = GetParam();
    context.Config.Expired = c.flags.expired;
    context.UpdateState = c.state;
    context.Info.Version = 12;
    context.Info.HasPatchLinks = c.flags.links;
    if (c.flags.links) {
        context.Info.PatchLinks = {MakeLink("Mirror A", "https://a.invalid/p.exe")};
    }
    context.Info.PatchIsTorrent = c.flags.torrent;
    context.Info.TorrentAvailable = c.flags.torrentAvailable;
    context.Info.PatchSize = c.flags.size;
    context.Info.ForceUpdate = c.flags.force;
    Start(c.mode);
    // Every case arrives from another page, as a run does.
    presenter->ShowPage(c.page == kChecking ? kProgress : kChecking);
    // The page before must be a different one, since a switch to the active page does nothing;
    // that is why the checking row comes from Progress.
    presenter->ShowPage(c.page);

    EXPECT_EQ(PageName(presenter->ActivePage()), std::string(PageName(c.activePage)));
    // The presenter's own idea of the page and the one the windows were given have to agree.
    EXPECT_EQ(view.page, c.activePage);
    auto& buttons = view.buttons;
    const bool closedByItself = c.autoPressed == kCancelOk;
    // Where the dialog closed itself, the row's button columns are not compared; the page, the
    // downloads and the closing still are.
    if (!closedByItself) {
        EXPECT_EQ(buttons[kDownload].caption, c.download.caption);
        EXPECT_EQ(buttons[kDownload].visible, c.download.visible);
        EXPECT_EQ(buttons[kCancelOk].caption, c.cancelOk);
        EXPECT_TRUE(buttons[kCancelOk].visible);
        EXPECT_EQ(buttons[DialogButton::Options].caption, c.options.caption);
        EXPECT_EQ(buttons[DialogButton::Options].visible, c.options.visible);
        for (const DialogButton button : {kDownload, kCancelOk, DialogButton::Options}) {
            // Comparing with an empty optional gives false for each button, so a row with kNone
            // demands that none of them is the default.
            EXPECT_EQ(buttons[button].isDefault, button == c.defaultButton)
                << DialogButtonName(button);
        }
    }
    // Checked for every row, so the rows without an automatic press also prove that nothing
    // started or closed by itself.
    EXPECT_EQ(actions.downloads, c.autoPressed == kDownload ? 1 : 0);
    EXPECT_EQ(view.dialogClosed, closedByItself);
}

// Test names may hold only letters, digits and underscores, so "size 0: no download, Enter closes"
// becomes "size_0__no_download__Enter_closes". Two rows must still differ after this replacement.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char c : std::string(info.param.name)) {
        // The cast is needed because isalnum is undefined for negative char values.
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

// Makes a test of its own from each row, so one failing row does not hide the others and can be
// run alone by its name.
INSTANTIATE_TEST_SUITE_P(PageModeStateFlags, ButtonRuleTable, ::testing::ValuesIn(kCases),
                         CaseName);

// The failed check's update page hands over to the error page, which remembers where it came
// from.
TEST_F(ButtonRules, TheErrorPageAfterAFailedCheckRemembersTheUpdatePage) {
    Start();
    context.UpdateState = UpdateStateKind::Error;
    presenter->ShowPage(kChecking);
    presenter->ShowPage(kInfo);
    EXPECT_EQ(presenter->ActivePage(), kError);
    EXPECT_EQ(presenter->PreviousPage(), kInfo);
}

// A forced update found while the dialog is still hidden (the launcher checks behind its
// progress window) starts its download once the dialog shows, not before.
TEST_F(ButtonRules, AForcedDownloadWaitsForTheDialogToShow) {
    // Make leaves the dialog hidden, which ShowDialog below changes.
    Make(kLauncher);
    DirectUpdate(true);
    presenter->ShowPage(kInfo);
    // The automatic press is put off, not dropped: the count is 0 here and 1 after the dialog
    // shows, with no further page switch.
    EXPECT_EQ(actions.downloads, 0);
    presenter->ShowDialog();
    EXPECT_EQ(actions.downloads, 1);
}

TEST_F(ButtonRules, AButtonThatIsHiddenOrDisabledCannotBePressed) {
    Start();
    DirectUpdate(false);
    presenter->ShowPage(kChecking);
    // The checking page hides the download button, so this press must have no effect.
    presenter->OnButtonPressed(kDownload);
    EXPECT_EQ(actions.downloads, 0);
    presenter->ShowPage(kInfo);
    // On this page the button is visible, so only the enabled state can stop the press.
    presenter->SetButtonEnabled(kDownload, false);
    presenter->OnButtonPressed(kDownload);
    EXPECT_EQ(actions.downloads, 0);
    presenter->SetButtonEnabled(kDownload, true);
    // The same press counts once the button is enabled, which shows that the two zeros above came
    // from the button's state.
    presenter->OnButtonPressed(kDownload);
    EXPECT_EQ(actions.downloads, 1);
}

// While a download waits for its worker the dialog stays alive; a second press of the
// download button then is no second download.
TEST_F(ButtonRules, ADownloadPressWhileADownloadRunsIsIgnored) {
    Start();
    DirectUpdate(false);
    presenter->ShowPage(kChecking);
    presenter->ShowPage(kInfo);
    // The hook runs inside the download started by the press below, so its own presses are nested
    // in that first one.
    actions.whileDownloading = [this] {
        presenter->ShowPage(kProgress);
        presenter->OnButtonPressed(kCancelOk);  // back to the update page, worker still busy
        // The download button is on show again on the update page, so its visibility does not stop
        // this press; the download still under way has to.
        presenter->OnButtonPressed(kDownload);
    };
    presenter->OnButtonPressed(kDownload);
    EXPECT_EQ(actions.downloads, 1);
    EXPECT_TRUE(context.DownloadCancelled);
    EXPECT_EQ(presenter->ActivePage(), kInfo);
}

// The check's own steps: the close button cancels the fetch while it runs and closes once the
// check has decided (Retry after a failure); what it found lands on its pages, in the title
// and in the options page's list, which shows for a choice of two or more. An expired release
// fetches nothing, and a run that ends during the fetch shows nothing of it.
TEST_F(ButtonRules, TheCheckShowsWhatItFound) {
    const std::string failure = "Unable to get information about update.";
    // Fills in a check that ran to its end; runEnded and expired keep their defaults.
    const auto outcome = [](UpdateStateKind state, std::string page, std::string error,
                            std::vector<std::string> mirrors, int marked, std::string title) {
        CheckOutcome made;
        made.state = state;
        made.updatePageText = std::move(page);
        made.errorPageText = std::move(error);
        made.mirrorNames = std::move(mirrors);
        made.markedMirror = marked;
        made.title = std::move(title);
        return made;
    };
    // Carries no texts, so anything the dialog showed from it would replace the markers set below.
    CheckOutcome ended;
    ended.runEnded = true;
    CheckOutcome expired;
    expired.expired = true;
    expired.updatePageText = "Lifetime of an update system for this release has expired.";
    // How much of an outcome must reach the dialog: all of it, only the update page's text, or
    // none.
    enum class Shows { All, UpdatePageOnly, Nothing };
    struct CheckCase {
        const char* name;
        bool expired;
        CheckOutcome outcome;
        Shows shows;
        // The caption while the check is under way. It is "Cancel" where something is fetched and
        // "Close" for the expired release.
        std::string closeDuringFetch;
        // Stays "Cancel" when the run ended during the fetch, since nothing is shown after that.
        std::string closeAfter;
        std::string downloadAfter;
        bool groupVisible;
    };
    const CheckCase cases[] = {
        {"an update with two mirrors", false,
         outcome(kAvailable, "New things", "", {"A", "B"}, 1, "My Game"), Shows::All, "Cancel",
         "Close", "", true},
        {"no update, one mirror", false,
         outcome(UpdateStateKind::NoUpdate, "Updates not available.", "", {"One"}, 0, "Game X"),
         Shows::All, "Cancel", "Close", "", false},
        {"a failure", false, outcome(UpdateStateKind::Error, "", failure, {}, -1, "Game X Updater"),
         Shows::All, "Cancel", "Close", "Retry", false},
        {"the run ended during the fetch", false, ended, Shows::Nothing, "Cancel", "Cancel", "",
         false},
        {"an expired release", true, expired, Shows::UpdatePageOnly, "Close", "Close", "", false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The old presenter goes before the context it worked with is reset; Start then makes a
        // new one for this case.
        presenter.reset();
        context.UpdateState = UpdateStateKind::Checking;
        context.ErrorPageText.clear();
        context.Config.Expired = c.expired;
        view.buttons.clear();  // a new dialog's buttons have no captions yet
        Start();
        presenter->ShowPage(kChecking);
        // Markers: "before" and "old" must survive where the outcome is not to be shown and must
        // be replaced where it is.
        presenter->SetLabelText(DialogLabel::UpdateInfo, "before");
        presenter->SetLabelText(DialogLabel::Error, "before");
        presenter->SetMirrorList({"old"}, 0);
        nextOutcome = c.outcome;
        std::string closeDuringFetch;
        // Takes the caption from inside the check, since the caption may have changed by the time
        // RunUpdateCheck returns.
        duringCheck = [&] { closeDuringFetch = view.buttons[kCancelOk].caption; };

        presenter->RunUpdateCheck();
        EXPECT_EQ(closeDuringFetch, c.closeDuringFetch);
        EXPECT_EQ(view.buttons[kCancelOk].caption, c.closeAfter);
        EXPECT_EQ(view.buttons[kDownload].caption, c.downloadAfter);
        // An empty text is shown as well: after the failure the label must be empty, not still
        // "before".
        EXPECT_EQ(view.labels[DialogLabel::UpdateInfo],
                  c.shows == Shows::Nothing ? "before" : c.outcome.updatePageText);
        const bool all = c.shows == Shows::All;
        const bool failed = all && c.outcome.state == UpdateStateKind::Error;
        // Unlike the update page's label, this one changes only on a failure; the other outcomes
        // leave "before" in place.
        EXPECT_EQ(view.labels[DialogLabel::Error], failed ? failure : "before");
        EXPECT_EQ(context.ErrorPageText, failed ? failure : "");
        // An expired release or an ended run leaves the state at Checking, as set at the top of
        // the loop.
        EXPECT_EQ(context.UpdateState, all ? c.outcome.state : UpdateStateKind::Checking);
        EXPECT_EQ(view.title, all ? c.outcome.title : "Game X Updater");
        EXPECT_EQ(view.options.mirrorNames,
                  all ? c.outcome.mirrorNames : std::vector<std::string>{"old"});
        EXPECT_EQ(view.options.markedMirror, all ? c.outcome.markedMirror : 0);
        EXPECT_EQ(view.options.mirrorGroupVisible, c.groupVisible);
    }
}

TEST_F(ButtonRules, RetryOnTheErrorPageRepeatsTheCheck) {
    Start();
    // The failure is set by hand, not by a check, so the count of 1 further down belongs to the
    // retry alone.
    context.UpdateState = UpdateStateKind::Error;
    context.ErrorPageText = "Unable to get information about update.";
    presenter->ShowPage(kChecking);
    presenter->ShowPage(kInfo);
    ASSERT_EQ(presenter->ActivePage(), kError);
    EXPECT_EQ(view.labels[DialogLabel::Error], "Unable to get information about update.");
    // Drops the switches made so far, so that the list below holds only those of the retry.
    view.calls.clear();

    nextCheckState = UpdateStateKind::NoUpdate;
    // On the error page the download button carries the caption "Retry", and pressing it repeats
    // the check instead of downloading.
    presenter->OnButtonPressed(kDownload);
    EXPECT_EQ(checks, 1);
    // The exact list also shows that the error page does not come back in between.
    EXPECT_EQ(view.CallsStartingWith("ShowPage"),
              (std::vector<std::string>{"ShowPage Checking", "ShowPage Information"}));
    EXPECT_EQ(view.labels[DialogLabel::Checking], "Retrieve information about update...");
    EXPECT_EQ(view.labels[DialogLabel::UpdateInfo], "checked");
    EXPECT_FALSE(view.buttons[kDownload].visible);
}

TEST_F(ButtonRules, ARetryThatFindsAForcedUpdateStartsItsDownload) {
    Start();
    context.UpdateState = UpdateStateKind::Error;
    presenter->ShowPage(kChecking);
    presenter->ShowPage(kInfo);
    nextCheckState = kAvailable;
    // Set only after the error page is up, and without making the update available: that is left
    // to the check, so the download cannot start before the retry.
    DirectUpdate(true, false);
    presenter->OnButtonPressed(kDownload);
    EXPECT_EQ(checks, 1);
    // One press leads to both: the check finds the forced update, and its page then starts the
    // download although the retry press is still being handled.
    EXPECT_EQ(actions.downloads, 1);
}

// The installation of a forced update ends on the done page, which closes the dialog once
// the download flow has returned.
TEST_F(ButtonRules, AForcedUpdateClosesTheDialogAfterItsInstallation) {
    Start();
    DirectUpdate(true);
    // Has to be set before the switch to the update page, which starts the forced download by
    // itself.
    actions.whileDownloading = [this] {
        presenter->ShowPage(kProgress);
        presenter->ShowPage(kDone);
        // The done page is already up, but the download call has not returned yet, so the dialog
        // must still be open.
        EXPECT_FALSE(view.dialogClosed);
    };
    presenter->ShowPage(kChecking);
    presenter->ShowPage(kInfo);
    EXPECT_EQ(actions.downloads, 1);
    EXPECT_TRUE(view.dialogClosed);
    // Closing by itself also asks the program to exit.
    EXPECT_TRUE(context.ExitRequested.load());
}

TEST_F(ButtonRules, OptionsButtonEntersAndLeavesTheOptionsPage) {
    Start();
    context.UpdateState = UpdateStateKind::NoUpdate;
    presenter->ShowPage(kChecking);
    presenter->ShowPage(kInfo);
    presenter->OnButtonPressed(DialogButton::Options);
    EXPECT_EQ(presenter->ActivePage(), kOptions);
    EXPECT_EQ(view.buttons[DialogButton::Options].caption, "Back");
    // The same button leads back to the page the options were opened from, here the update page.
    presenter->OnButtonPressed(DialogButton::Options);
    EXPECT_EQ(presenter->ActivePage(), kInfo);
    EXPECT_EQ(view.buttons[DialogButton::Options].caption, "Options");
}

TEST_F(ButtonRules, PicturesAndTextsOfThePages) {
    Start();
    Offer();
    // Critical gives the exclamation picture only together with an available update; the end of
    // this test takes away one condition at a time.
    context.Info.Critical = true;
    // Adds the paragraph with the integrate link to the done page; the test after this one has the
    // text without it.
    context.Info.HasIntegrateInfo = true;
    presenter->ShowPage(kChecking);
    EXPECT_EQ(view.pictures[kChecking], PagePicture::Animation);
    presenter->ShowPage(kInfo);
    EXPECT_EQ(view.pictures[kInfo], PagePicture::Exclamation);
    presenter->ShowPage(kProgress);
    EXPECT_EQ(view.pictures[kProgress], PagePicture::Animation);
    presenter->ShowPage(kDone);
    EXPECT_EQ(view.pictures[kDone], PagePicture::Information);
    EXPECT_EQ(view.labels[DialogLabel::Done],
              "The update is installed!<br><br><link=wnd:integrate>Integrate update into "
              "repack*</link><br><br>*Select directory containing setup files: setup.exe, "
              "data-a.bin, etc; or, if the repack consists of several DVDs, folders: DVD1, "
              "DVD2, etc.<br><br>If after update game will not work properly, you can remove it "
              "using label \"Rollback Last Update\", located in game folder.");
    // Neither the error page nor the options page has been shown in this test, so their pictures
    // do not depend on a switch to them.
    EXPECT_EQ(view.pictures[kError], PagePicture::Error);
    EXPECT_EQ(view.pictures[kOptions], PagePicture::Settings);

    // Not critical, or critical without an available update: the ordinary picture.
    context.Info.Critical = false;
    // The done page is active at this point, so this is a real switch and the picture is chosen
    // anew.
    presenter->ShowPage(kInfo);
    EXPECT_EQ(view.pictures[kInfo], PagePicture::Information);
    context.Info.Critical = true;
    context.UpdateState = UpdateStateKind::NoUpdate;
    // The detour is needed because the update page is already active, and a switch to it would
    // leave the picture as it was.
    presenter->ShowPage(kChecking);
    presenter->ShowPage(kInfo);
    EXPECT_EQ(view.pictures[kInfo], PagePicture::Information);
}

// Integration data is not set here, so the text must go straight from the first sentence to the
// advice on rolling back.
TEST_F(ButtonRules, DonePageWithoutIntegrationData) {
    Start();
    presenter->ShowPage(kDone);
    EXPECT_EQ(view.labels[DialogLabel::Done],
              "The update is installed!<br><br>If after update game will not work properly, you "
              "can remove it using label \"Rollback Last Update\", located in game folder.");
}

TEST_F(ButtonRules, ASwitchToTheActivePageDoesNothing) {
    Start();
    presenter->ShowPage(kChecking);
    // Only calls made by the second switch can appear from here on.
    view.calls.clear();
    presenter->ShowPage(kChecking);
    EXPECT_TRUE(view.calls.empty());
    // Had the repeated switch been carried out, the previous page would now be Checking, and going
    // back would lead nowhere.
    EXPECT_EQ(presenter->PreviousPage(), kOptions);  // the page the dialog was made with
}

}  // namespace
}  // namespace corvane
