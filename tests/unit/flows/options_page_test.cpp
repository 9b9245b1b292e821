// The options page: what it shows when prepared and entered, what its buttons do, and what
// leaving it takes over (or, with a port that is no number, refuses to).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "settings/game_settings.h"
#include "settings/ignored_versions.h"
#include "settings/proxy_settings.h"
#include "unit/flows/presenter_fixture.h"
#include "updateinfo/patch_links.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Drives the options page through the presenter over a fake view and checks the fields shown, the
// run context, the settings files and the page reached. The same Options button enters and leaves
// the page, which the two helpers wrap; entering needs a presenter, so Make or Start comes first.
// Most tests set up the context, start, enter, act as the user and leave, then compare what was
// taken over. Assigning view.options directly changes the fields silently, while EditOptions also
// reports the edit to the presenter.
class OptionsPageTest : public testing::PresenterTest {
  protected:
    // The options page entered from the given page.
    void EnterFrom(DialogPage page) {
        presenter->ShowPage(page);
        presenter->OnButtonPressed(DialogButton::Options);
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // runs on.
        ASSERT_EQ(presenter->ActivePage(), DialogPage::Options);
    }
    void Leave() { presenter->OnButtonPressed(DialogButton::Options); }
};

// Uses Make without showing the dialog, so everything checked here must come from the preparation
// alone. The port is a number in the settings and text in the field: 3128 becomes "3128".
TEST_F(OptionsPageTest, PreparationSetsCaptionsAndTheProxyFields) {
    context.Proxy = {true, "proxy.local", 3128, "bob", "secret"};
    Make();
    // The captions are optional until the preparation sets them, so this has to hold before they
    // are dereferenced.
    ASSERT_TRUE(view.optionsCaptions.has_value());
    const OptionsCaptions& captions = *view.optionsCaptions;
    EXPECT_EQ(captions.proxyGroup, "Proxy settings:");
    EXPECT_EQ(captions.ignoredGroup, "Ignored updates versions:");
    EXPECT_EQ(captions.updatesFolderGroup, "Temp directory:");
    EXPECT_EQ(captions.mirrorGroup, "Preferred mirror:");
    EXPECT_EQ(captions.useProxy, "Use http-proxy");
    EXPECT_EQ(captions.proxyIp, "Url:");
    EXPECT_EQ(captions.proxyPort, "Port:");
    EXPECT_EQ(captions.proxyLogin, "Login:");
    EXPECT_EQ(captions.proxyPass, "Password:");
    EXPECT_EQ(captions.resetIgnored, "Clear list");
    EXPECT_EQ(captions.clearFolder, "Clear");
    EXPECT_TRUE(view.options.useProxy);
    EXPECT_EQ(view.options.proxyIp, "proxy.local");
    EXPECT_EQ(view.options.proxyPort, "3128");
    EXPECT_EQ(view.options.proxyLogin, "bob");
    EXPECT_EQ(view.options.proxyPass, "secret");
    EXPECT_EQ(view.folderBrowserStatus,
              "Select directory containing setup files: setup.exe, data-a.bin, etc; or, if the "
              "repack consists of several DVDs, folders: DVD1, DVD2, etc.");
}

TEST_F(OptionsPageTest, EnteringShowsTheListTheFolderAndTheProxyState) {
    struct Case {
        const char* ignored;
        std::uintmax_t fileBytes;  // 0: the updates folder is empty
        bool useProxy;
        std::vector<std::string> lines;
        std::string sizeText;
    };
    // An empty list is shown as the line <empty>, and a filled one keeps its order: 12, 15, 7 is
    // not sorted. 1536 bytes divided by 1024 give the 1.50 kB.
    const Case cases[] = {
        {"", 0, false, {"<empty>"}, "Size: 0 B"},
        {"12,15,7", 1536, true, {"12", "15", "7"}, "Size: 1.50 kB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ignored);
        presenter.reset();
        context.IgnoredVersions.Clear();
        AddIgnoredVersions(context.IgnoredVersions, c.ignored);
        context.Proxy.UseProxy = c.useProxy;
        fs::remove_all(context.Config.UpdatesDir);
        // The subfolder is there in both cases. In the first the updates folder thus has an entry
        // but no bytes, and its clear button must still be disabled.
        fs::create_directories(context.Config.UpdatesDir / "sub");
        if (c.fileBytes > 0) {
            // The file is hidden and one level down, so the size is right only if subfolders and
            // dot files are counted. The unnamed stream closes at the end of the statement, so the
            // bytes are written before the page measures them.
            std::ofstream(context.Config.UpdatesDir / "sub" / ".hidden")
                << std::string(c.fileBytes, 'x');
        }
        Start();
        EnterFrom(DialogPage::Information);
        EXPECT_EQ(view.options.proxyEditsEnabled, c.useProxy);
        EXPECT_EQ(view.options.ignoredLines, c.lines);
        EXPECT_EQ(view.options.resetIgnoredEnabled, std::string(c.ignored).empty() == false);
        EXPECT_EQ(view.options.folderSizeText, c.sizeText);
        EXPECT_EQ(view.options.clearFolderEnabled, c.fileBytes > 0);
    }
}

TEST_F(OptionsPageTest, TheProxyCheckBoxSwitchesTheFields) {
    Start();
    EnterFrom(DialogPage::Information);
    // The switch is reported as an event, and the presenter pushes both the mark and the state of
    // the edit fields back to the view.
    presenter->OnProxyToggled(true);
    EXPECT_TRUE(view.options.useProxy);
    EXPECT_TRUE(view.options.proxyEditsEnabled);
    presenter->OnProxyToggled(false);
    EXPECT_FALSE(view.options.proxyEditsEnabled);
}

TEST_F(OptionsPageTest, LeavingTakesOverTheFieldsUnlessThePortIsNoNumber) {
    struct Case {
        const char* port;
        bool leaves;
    };
    // Zero is accepted as a port. Empty text, trailing letters and 2147483648, one more than a
    // 32-bit signed integer holds, are refused.
    const Case cases[] = {
        {"8080", true}, {"0", true}, {"", false}, {"80a", false}, {"2147483648", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        presenter.reset();
        view.boxes.clear();
        context.Proxy = {false, "old.host", 3128, "old", "oldpass"};
        Start();
        EnterFrom(DialogPage::Information);
        // Set straight in the view with no event, so these values can reach the settings only if
        // leaving the page reads the view.
        view.options.useProxy = true;
        view.options.proxyIp = "new.host";
        view.options.proxyPort = c.port;
        view.options.proxyLogin = "new";
        view.options.proxyPass = "newpass";
        Leave();

        // The switch and the address are taken over either way.
        EXPECT_TRUE(context.Proxy.UseProxy);
        EXPECT_EQ(context.Proxy.ProxyIp, "new.host");
        // The port decides over what follows it: with "8080" port, login and password are all
        // taken over, with "80a" all three keep their old values and the page stays open.
        if (c.leaves) {
            EXPECT_EQ(presenter->ActivePage(), DialogPage::Information);
            // std::stoi throws on text such as "80a", so it may run only in the cases that leave.
            EXPECT_EQ(context.Proxy.ProxyPort, std::stoi(c.port));
            EXPECT_EQ(context.Proxy.ProxyLogin, "new");
            EXPECT_EQ(context.Proxy.ProxyPass, "newpass");
            EXPECT_TRUE(view.boxes.empty());
        } else {
            EXPECT_EQ(presenter->ActivePage(), DialogPage::Options);
            EXPECT_EQ(context.Proxy.ProxyPort, 3128);
            EXPECT_EQ(context.Proxy.ProxyLogin, "old");
            EXPECT_EQ(context.Proxy.ProxyPass, "oldpass");
            // Has to hold before the box is indexed. For the empty port the expected text has
            // nothing between its quotes.
            ASSERT_EQ(view.boxes.size(), 1U);
            EXPECT_EQ(view.boxes[0].request.text,
                      std::string("'") + c.port + "' is not a valid integer value");
            EXPECT_EQ(view.boxes[0].request.caption, "Game X Updater");
            EXPECT_EQ(view.boxes[0].request.icon, MessageIcon::Error);
        }
    }
}

// The view is read once, when the page is left. What the user types before a click on the
// page (or a check filling the mirror list) is reported, so the value pushed then still
// shows it and leaving takes it over; what only the page's rules set stays theirs.
TEST_F(OptionsPageTest, TypedProxyFieldsSurviveThePagesOwnChangesAndAreTakenOver) {
    // Each case does one thing that makes the presenter push values to the view, followed by the
    // switch and the list expected after it.
    struct Case {
        const char* name;
        std::function<void(DialogPresenter&)> act;
        bool useProxy;
        std::vector<std::string> ignoredLines;
    };
    const Case cases[] = {
        {"proxy switch", [](DialogPresenter& p) { p.OnProxyToggled(true); }, true, {"5"}},
        {"ignored list reset",
         [](DialogPresenter& p) { p.OnIgnoredListReset(); },
         false,
         {"<empty>"}},
        {"folder cleared", [](DialogPresenter& p) { p.OnClearUpdatesFolder(); }, false, {"5"}},
        {"mirror list filled",
         [](DialogPresenter& p) {
             p.SetMirrorList({"A", "B"}, 1);
         },
         false,
         {"5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.reset();
        context.Proxy = {false, "old.host", 3128, "old", "oldpass"};
        context.IgnoredVersions.Clear();
        AddIgnoredVersions(context.IgnoredVersions, "5");
        Start();
        EnterFrom(DialogPage::Information);
        // Dropping the earlier calls makes the two GetOptions checks below count from the user's
        // typing onwards.
        view.calls.clear();
        // Typing reported to the presenter, unlike a direct assignment. The ignored lines are
        // changed too, although the user cannot type there: the next push must put back the page's
        // own list, {"5"} or {"<empty>"}.
        view.EditOptions([](OptionsValues& shown) {
            shown.proxyIp = "typed.host";
            shown.proxyPort = "8080";
            shown.proxyLogin = "typed";
            shown.proxyPass = "typedpass";
            shown.ignoredLines = {"not the user's"};
        });
        c.act(*presenter);

        EXPECT_EQ(view.options.proxyIp, "typed.host");
        EXPECT_EQ(view.options.proxyPort, "8080");
        EXPECT_EQ(view.options.proxyLogin, "typed");
        EXPECT_EQ(view.options.proxyPass, "typedpass");
        EXPECT_EQ(view.options.ignoredLines, c.ignoredLines);
        // The typed values survived because they were reported, not because the action read the
        // view again.
        EXPECT_TRUE(view.CallsStartingWith("GetOptions").empty());

        Leave();
        // Exactly one read, made by leaving.
        EXPECT_EQ(view.CallsStartingWith("GetOptions"), std::vector<std::string>{"GetOptions"});
        EXPECT_NE(presenter->ActivePage(), DialogPage::Options);
        EXPECT_EQ(context.Proxy.UseProxy, c.useProxy);
        EXPECT_EQ(context.Proxy.ProxyIp, "typed.host");
        EXPECT_EQ(context.Proxy.ProxyPort, 8080);
        EXPECT_EQ(context.Proxy.ProxyLogin, "typed");
        EXPECT_EQ(context.Proxy.ProxyPass, "typedpass");
    }
}

TEST_F(OptionsPageTest, AClearedListIsSavedAndTheCheckRepeatedFromTheUpdatePage) {
    AddIgnoredVersions(context.IgnoredVersions, "5,9");
    // Saves 5,9 first, so that the empty value read after leaving proves the file was rewritten.
    ASSERT_TRUE(SaveIgnoredVersions(context.IgnoredVersions, GameSettingsFile()).ok());
    context.UpdateState = UpdateStateKind::NoUpdate;
    Start();
    EnterFrom(DialogPage::Information);
    presenter->OnIgnoredListReset();
    EXPECT_EQ(view.options.ignoredLines, std::vector<std::string>{"<empty>"});
    EXPECT_TRUE(view.options.resetIgnoredEnabled);  // the button keeps its state
    EXPECT_TRUE(context.IgnoredListChanged);
    view.calls.clear();
    // Set before leaving, because the repeated check runs within Leave and takes its result from
    // here.
    nextCheckState = UpdateStateKind::Available;
    Leave();

    EXPECT_EQ(ReadIgnoredVersionValue(GameSettingsFile()), "");
    EXPECT_EQ(checks, 1);
    // Leaving passes through the checking page and ends on the update page, with no other page in
    // between.
    EXPECT_EQ(view.CallsStartingWith("ShowPage"),
              (std::vector<std::string>{"ShowPage Checking", "ShowPage Information"}));
    // The repeated check settles the change, so the next leave does not check again.
    EXPECT_FALSE(context.IgnoredListChanged);
}

TEST_F(OptionsPageTest, AClearedListLeftToTheErrorPageIsSavedWithoutACheck) {
    AddIgnoredVersions(context.IgnoredVersions, "5");
    Start();
    context.ErrorPageText = "failed";
    EnterFrom(DialogPage::Error);
    presenter->OnIgnoredListReset();
    Leave();
    EXPECT_EQ(presenter->ActivePage(), DialogPage::Error);
    EXPECT_EQ(checks, 0);
    // No settings file existed before, so its presence shows that the empty list really was
    // written.
    EXPECT_TRUE(fs::exists(GameSettingsFile()));
    EXPECT_EQ(ReadIgnoredVersionValue(GameSettingsFile()), "");
    // Still pending: a later leave towards the update page repeats the check.
    EXPECT_TRUE(context.IgnoredListChanged);
}

// Cancel sends the download into the background, where its worker is still ending; a
// cleared list left with "Back" to the update page is saved at once, and the check follows
// as soon as the download's flow is over.
TEST_F(OptionsPageTest, AClearedListLeftWhileACancelledDownloadEndsIsCheckedAfterIt) {
    AddIgnoredVersions(context.IgnoredVersions, "5,9");
    Start();
    Offer();
    context.Info.HasPatchLinks = true;
    context.Info.PatchSize = 1000;
    // The offer was made after the dialog was shown, so the update page is entered once more with
    // the offer in the context.
    presenter->ShowPage(DialogPage::Checking);
    presenter->ShowPage(DialogPage::Information);
    // Stays at -1 if the download callback never runs or breaks off early, which the expected 0
    // then catches.
    int checksDuringDownload = -1;
    // Runs inside DownloadAndInstall, that is, while the Download press further down is still
    // being handled. Everything in here therefore happens before the download's flow is over.
    actions.whileDownloading = [&] {
        // The recording action shows no page itself, so the test brings up the progress page on
        // which Cancel is pressed.
        presenter->ShowPage(DialogPage::Progress);
        presenter->OnButtonPressed(DialogButton::CancelOk);
        ASSERT_EQ(presenter->ActivePage(), DialogPage::Information);
        presenter->OnButtonPressed(DialogButton::Options);
        presenter->OnIgnoredListReset();
        Leave();
        EXPECT_EQ(ReadIgnoredVersionValue(GameSettingsFile()), "");
        checksDuringDownload = checks;
    };
    nextCheckState = UpdateStateKind::Available;
    presenter->OnButtonPressed(DialogButton::Download);

    // No check while the download was ending, then exactly one by the time the Download press
    // returns.
    EXPECT_EQ(checksDuringDownload, 0);
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(context.IgnoredListChanged);
    EXPECT_EQ(presenter->ActivePage(), DialogPage::Information);
}

// Resetting a list that is already empty is no change: the flag stays down, no settings file is
// created and leaving starts no check.
TEST_F(OptionsPageTest, ClearingAnEmptyListSavesNothing) {
    Start();
    EnterFrom(DialogPage::Information);
    presenter->OnIgnoredListReset();
    Leave();
    EXPECT_FALSE(context.IgnoredListChanged);
    EXPECT_FALSE(fs::exists(GameSettingsFile()));
    EXPECT_EQ(checks, 0);
}

TEST_F(OptionsPageTest, TheClearButtonEmptiesTheUpdatesFolder) {
    const fs::path updates = context.Config.UpdatesDir;
    fs::create_directories(updates / "a" / "b");
    std::ofstream(updates / "a" / "b" / "f.bin") << "data";
    std::ofstream(updates / "ro.bin") << "data";
    // A read-only file, and below it a folder without write permission, whose f.bin an ordinary
    // user cannot delete until the permission is given back. Clearing has to get past both.
    fs::permissions(updates / "ro.bin", fs::perms::owner_read);
    fs::permissions(updates / "a" / "b", fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "kept";
    // Clearing must remove the link and not follow it; keep.txt outside the updates folder shows
    // which of the two happened.
    fs::create_directory_symlink(outside, updates / "link");
    Start();
    EnterFrom(DialogPage::Information);
    EXPECT_TRUE(view.options.clearFolderEnabled);

    presenter->OnClearUpdatesFolder();
    // The updates folder itself stays, only its contents go.
    EXPECT_TRUE(fs::is_directory(updates));
    EXPECT_TRUE(fs::is_empty(updates));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_EQ(view.options.folderSizeText, "Size: 0 B");
    EXPECT_FALSE(view.options.clearFolderEnabled);
}

TEST_F(OptionsPageTest, ClosingFromThePageKeepsTheSettingsInEffect) {
    context.Proxy = {true, "old.host", 3128, "", ""};
    Start();
    EnterFrom(DialogPage::Information);
    // Typed but not confirmed by leaving the page. Closing the dialog saves the settings in
    // effect, so the file must still name old.host.
    view.options.proxyIp = "unconfirmed.host";
    ASSERT_TRUE(presenter->OnDialogCloseAsked());
    EXPECT_EQ(LoadProxySettings(context.Config.AppDataDir / "UpdaterSettings.ini").ProxyIp,
              "old.host");
}

TEST_F(OptionsPageTest, TheCheckFillsTheMirrorListAndTheDownloadTakesTheMarkedLink) {
    Start();
    // The links are kept in the context and their names in the view. The marked row is used as an
    // index into the links, so both lists need the same order.
    context.Info.PatchLinks = {MakeLink("A", "https://a.invalid/"),
                               MakeLink("B", "https://b.invalid/")};
    presenter->SetMirrorList({"A", "B"}, 1);
    presenter->SetMirrorGroupVisible(true);
    EXPECT_EQ(view.options.mirrorNames, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(view.options.markedMirror, 1);
    EXPECT_TRUE(view.options.mirrorGroupVisible);
    EXPECT_EQ(presenter->ChosenLink(), 1U);
    view.EditOptions([](OptionsValues& shown) { shown.markedMirror = 0; });  // the user's mark
    EXPECT_EQ(presenter->ChosenLink(), 0U);
    // Nothing usable marked: the first link.
    view.EditOptions([](OptionsValues& shown) { shown.markedMirror = 7; });
    // Row 7 does not exist in a list of two, so the choice falls back to index 0.
    EXPECT_EQ(presenter->ChosenLink(), 0U);
    context.Info.PatchLinks.clear();
    // The view still lists A and B, but the choice goes by the links in the context: with none
    // left there is no index at all, not 0.
    EXPECT_EQ(presenter->ChosenLink(), std::nullopt);
}

}  // namespace
}  // namespace corvane
