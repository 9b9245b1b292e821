/*
 * Drives the update path from the press of the download button to the page or box it ends on, with
 * the download, the installer and the shell replaced by functions that record what they are asked.
 * StartFlows describes an update of 24 bytes and joins the flows to the presenter; a test then
 * alters the context or the replaced functions and calls Press, which returns once the flow is
 * over, so the checks follow it directly. Changes to the offer have to come after StartFlows,
 * because it fills those fields in again. The outcome is read from the fake view, the context and
 * the files on disk.
 */
#include "flows/update/update_flows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "presenter_fixture.h"
#include "support/file_bytes.h"
#include "updateinfo/file_sha256.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// The text is 24 bytes long, and StartFlows takes both the expected size and the expected digest
// from it. A test gets a damaged update by writing other bytes or by setting another digest.
constexpr const char* kPatch = "MZ patch installer bytes";

// The download path over the fake view: the attempt writes the file a test chose, and the
// installer "runs" by answering with the exit code a test chose.
class UpdateFlowsTest : public PresenterTest {
  protected:
    // The page is shown last, when the offer is complete and the presenter has its actions,
    // because the state of the Download button depends on both the offer and the file's path.
    void StartFlows(RunMode mode = RunMode::UPDATER) {
        Start(mode);
        Offer();
        context.Info.PatchName = "patch.exe";
        context.Info.HasPatchLinks = true;
        context.Info.TorrentAvailable = mode == RunMode::SETUP;
        context.Info.PatchLinks = {{"Mirror One", "https://files.example/one", "", false}};
        context.Info.PatchSize = static_cast<std::int32_t>(std::string(kPatch).size());
        context.Info.PatchFileSha256 = Sha256Hex(kPatch);
        context.PatchFilePath = context.Config.UpdatesDir / "patch.exe";
        UpdateFlowServices services;
        // The member is looked up at the moment of the call, so a test may replace `attempt` after
        // StartFlows, or between two presses. The request is stored before the call and so is kept
        // whatever the attempt answers.
        services.attempt = [this](const DownloadAttemptRequest& request,
                                  DownloadAttemptChannel& channel) {
            ++attempts;
            requests.push_back(request);
            return attempt(request, channel);
        };
        // The path is recorded even when installerStarts is false, so `installed` counts the tries
        // to run an installer and not the successful starts. The exit code is handed over in both
        // cases, since a failed start reports its system error through it.
        services.runInstaller = [this](const KeepAliveWait&, const fs::path& installer,
                                       const std::string& parameters, std::int32_t& exitCode) {
            installed.push_back(installer);
            installerParameters = parameters;
            exitCode = installerExit;
            return installerStarts;
        };
        // This only names the folder and does not make it, so a test decides whether a folder, a
        // file or nothing is there when the flow asks.
        services.desktopDir = [this] { return dir / "Desktop"; };
        // The flows get the presenter and the presenter gets a pointer back to the flows. A test
        // that calls StartFlows more than once therefore resets the flows first and the presenter
        // second.
        flows.emplace(context, *presenter, view.loop, std::move(services));
        presenter->SetUpdateActions(&*flows);
        presenter->ShowPage(DialogPage::Information);
    }

    // Calls the presenter directly, without asking whether the button is visible or enabled. This
    // lets a test press a hidden button, and the same call serves as Retry on the error page.
    void Press() { presenter->OnButtonPressed(DialogButton::Download); }

    static DownloadAttemptResult Outcome(bool ok, std::string text) {
        DownloadAttemptResult result;
        result.Result = ok;
        result.ResultText = std::move(text);
        return result;
    }

    // The unnamed stream is closed at the end of its statement, so the bytes are on disk before
    // the result says that the download succeeded.
    static DownloadAttemptResult WriteFile(const DownloadAttemptRequest& request,
                                           const std::string& bytes) {
        std::ofstream(request.TmpFilePath, std::ios::binary) << bytes;
        return Outcome(true, "");
    }

    // The default attempt reports 0 and then 24 of 48 bytes before it writes the right file. The
    // total of 48 exists for the progress labels alone and is unrelated to the 24 bytes the offer
    // promises.
    std::function<DownloadAttemptResult(const DownloadAttemptRequest&, DownloadAttemptChannel&)>
        attempt = [](const DownloadAttemptRequest& request, DownloadAttemptChannel& channel) {
            channel.Progress(0, 48, 0);
            channel.Progress(24, 48, 50);
            return WriteFile(request, kPatch);
        };
    std::optional<UpdateFlows> flows;
    int attempts = 0;
    std::vector<DownloadAttemptRequest> requests;
    std::vector<fs::path> installed;
    std::string installerParameters;
    std::int32_t installerExit = 0;
    bool installerStarts = true;
};

// The attempt writes patch.exe.tmp, yet the installer is given patch.exe and the temporary name is
// gone afterwards, so the file takes its final name between the download and the installation.
TEST_F(UpdateFlowsTest, ADownloadedAndAuthenticFileIsInstalledAndTheDonePageShows) {
    StartFlows();
    context.Info.PatchCmdLine = "/SILENT";
    Press();

    EXPECT_EQ(view.page, DialogPage::Done);
    EXPECT_TRUE(context.UpdateApplied);
    EXPECT_EQ(installed, std::vector<fs::path>{context.PatchFilePath});
    EXPECT_EQ(installerParameters, "/SILENT");
    EXPECT_FALSE(fs::exists(context.Config.UpdatesDir / "patch.exe.tmp"));
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].UserAgent, "Firefox/11.0 YB/6.7.0");
    EXPECT_EQ(requests[0].TmpFilePath, context.Config.UpdatesDir / "patch.exe.tmp");
    // Progress texts replace one another on the label, so they are looked up in the recorded
    // calls; the view's last state would show only one of them.
    const auto labels = view.CallsStartingWith("SetLabelText Progress");
    const auto said = [&](const std::string& text) {
        return std::find(labels.begin(), labels.end(), "SetLabelText Progress " + text) !=
               labels.end();
    };
    EXPECT_TRUE(said("Getting links to a file..."));
    EXPECT_TRUE(said("Downloading update: 0 B/48 B (0.0%)"));
    EXPECT_TRUE(said("Downloading update: 24 B/48 B (50.0%)"));
    EXPECT_TRUE(said("Downloading complete."));
    EXPECT_TRUE(said("Installing update..."));
    EXPECT_FALSE(presenter->DialogBusy());
}

// Two runs for the same game share the updates folder. While one downloads, a second run
// (with windows of its own) presses its download button: it says that another window
// updates the game, starts no attempt and so writes no temporary file of its own. Once the
// first run is over the update file is free again.
TEST_F(UpdateFlowsTest, ASecondRunForTheSameUpdateFileSaysSoAndStartsNoAttempt) {
    StartFlows();
    struct SecondRun {
        DialogPage page = DialogPage::Options;
        std::string errorPageText;
        int attempts = 0;
    };
    const RunContext& first = context;
    // The configuration, the offer and the path are copied here, on the test's own thread. The
    // second run then works on its copies and does not read the first run's context while that run
    // is in progress.
    const auto runSecond = [config = first.Config, info = first.Info,
                            patchFile = first.PatchFilePath] {
        SecondRun seen;
        RunContext run;
        run.Config = config;
        run.Localizer.emplace(TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "Game X");
        run.UpdateState = UpdateStateKind::Available;
        run.Info = info;
        run.PatchFilePath = patchFile;
        // The fake windows belong to the thread that creates them and refuse calls from another
        // one, which is why runSecond builds its windows itself and is started on a thread of its
        // own.
        FakeDialogView windows;
        DialogPresenter::Services services;
        // A check that leaves the windows as they are.
        services.check = [](RunContext&) {
            CheckOutcome nothing;
            nothing.runEnded = true;
            return nothing;
        };
        services.decimalSeparator = ".";
        DialogPresenter secondPresenter(run, windows, windows.loop, std::move(services));
        UpdateFlowServices flowServices;
        // The attempt fails on purpose: it only has to show that the second run got as far as
        // downloading, and it writes no file.
        flowServices.attempt = [&seen](const DownloadAttemptRequest&, DownloadAttemptChannel&) {
            ++seen.attempts;
            return Outcome(false, "a second attempt");
        };
        UpdateFlows secondFlows(run, secondPresenter, windows.loop, std::move(flowServices));
        secondPresenter.SetUpdateActions(&secondFlows);
        secondPresenter.ShowDialog();
        secondPresenter.ShowPage(DialogPage::Checking);
        secondPresenter.ShowPage(DialogPage::Information);
        secondPresenter.OnButtonPressed(DialogButton::Download);
        // The results are copied out because the windows and the context end with this function.
        seen.page = windows.page;
        seen.errorPageText = run.ErrorPageText;
        return seen;
    };
    SecondRun whileBusy;
    // The second run starts and is joined inside the first run's attempt, so it falls wholly
    // within the time in which the first run is downloading.
    attempt = [&](const DownloadAttemptRequest& request, DownloadAttemptChannel&) {
        std::thread other([&] { whileBusy = runSecond(); });
        other.join();
        return WriteFile(request, kPatch);
    };
    Press();

    EXPECT_EQ(view.page, DialogPage::Done);
    EXPECT_EQ(whileBusy.page, DialogPage::Error);
    EXPECT_EQ(whileBusy.errorPageText, context.Texts().UpdateFileBusy);
    EXPECT_EQ(whileBusy.attempts, 0);
    EXPECT_EQ(attempts, 1);
    SecondRun afterwards;
    // By now the first press has returned. The same steps reach an attempt this time, and the
    // error page carries that attempt's failure instead of the busy text.
    std::thread later([&] { afterwards = runSecond(); });
    later.join();
    EXPECT_EQ(afterwards.attempts, 1);
    EXPECT_EQ(afterwards.errorPageText.find(context.Texts().UpdateFileBusy), std::string::npos);
}

// What the installer's end (or the check before it) shows.
struct InstallCase {
    const char* name;
    // Serves as the installer's exit code when `starts` is true and as the system's error code
    // when it is false: 2 then reads as "The system cannot find the file specified."
    std::int32_t exitCode;
    bool starts;
    std::string digest;  // empty: the right one
    std::string expectedPage;
    // The file outlives a failed installation, but one whose digest does not match is deleted.
    bool fileKept;
};

class InstallOutcomeTest : public UpdateFlowsTest,
                           public ::testing::WithParamInterface<InstallCase> {};

// Covers the ways an installation can fail. Each case must end with the dialog no longer busy and
// the update not counted as applied.
TEST_P(InstallOutcomeTest, EndsOnTheErrorPageWithTheTextOfTheCode) {
    const InstallCase& c = GetParam();
    StartFlows();
    installerExit = c.exitCode;
    installerStarts = c.starts;
    // Three values are told apart: an empty digest leaves the right one from StartFlows in place,
    // "none" clears it, and other text replaces it.
    if (!c.digest.empty()) {
        context.Info.PatchFileSha256 = c.digest == "none" ? "" : c.digest;
    }
    Press();
    EXPECT_EQ(view.page, DialogPage::Error);
    EXPECT_EQ(context.ErrorPageText, c.expectedPage);
    EXPECT_EQ(fs::exists(context.PatchFilePath), c.fileKept);
    // A case with a digest of its own must stop before the installer is called. The notStarted
    // case does reach the call, so its path is recorded although nothing started.
    EXPECT_EQ(installed.empty(), !c.digest.empty());
    EXPECT_FALSE(context.UpdateApplied);
    EXPECT_FALSE(presenter->DialogBusy());
}

// The last argument makes the case's name part of the test's name, as in
// "EndsOnTheErrorPageWithTheTextOfTheCode/wrongDigest". GoogleTest needs these names to be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallOutcomeTest,
    ::testing::Values(
        InstallCase{"tableCode", 10009, true, "",
                    "Unable to install the update.<br><br>Error: This update is not compatible "
                    "with the localization of installed game; Code: 10009",
                    true},
        InstallCase{"otherCode", 1, true, "",
                    "Unable to install the update.<br><br>Error: Unknown; Code: 1", true},
        InstallCase{"notStarted", 2, false, "",
                    "Unable to install the update.<br><br>Error: The system cannot find the "
                    "file specified.; Code: 2",
                    true},
        InstallCase{"wrongDigest", 0, true, std::string(64, 'a'),
                    "Unable to install the update.<br><br>Error: The update file is damaged.; "
                    "Code: -1",
                    false},
        // Said before anything is fetched: no file to keep.
        InstallCase{"noDigest", 0, true, "none",
                    "The description of this update gives no checksum for its file, so a "
                    "genuine file could not be told from a forged one; the file is not "
                    "downloaded.<br><br>If you trust its source, you can download it yourself "
                    "(<link=https://files.example/one>Mirror One</link>).",
                    false}),
    [](const auto& param) { return std::string(param.param.name); });

// A link in the place of the update, even to a file with the right bytes, is neither made
// runnable nor run: the file checked and run is one in the updates folder.
TEST_F(UpdateFlowsTest, ALinkInPlaceOfTheUpdateIsNeitherMadeRunnableNorRun) {
    StartFlows();
    const fs::path outside = dir / "outside.exe";
    std::ofstream(outside, std::ios::binary) << kPatch;
    // Read and write for the owner, without any right to execute, so that a change made through
    // the link would show in the comparison at the end.
    const fs::perms rights = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(outside, rights);
    // The link leads to the very bytes the digest was made from, so a check that followed it would
    // find nothing wrong; the refusal has to come from its being a link.
    attempt = [outside](const DownloadAttemptRequest& request, DownloadAttemptChannel&) {
        fs::create_symlink(outside, request.TmpFilePath);
        return Outcome(true, "");
    };
    Press();
    EXPECT_EQ(view.page, DialogPage::Error);
    EXPECT_TRUE(installed.empty());
    EXPECT_FALSE(context.UpdateApplied);
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all, rights);
    std::ifstream in(outside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kPatch);
}

// With NoInstall set, the missing digest does not lead to the error page as it does in an ordinary
// run, and the Done page appears without a call to the installer.
TEST_F(UpdateFlowsTest, NoInstallCountsAsInstalledWithoutRunningOrCheckingAnything) {
    StartFlows();
    context.Config.NoInstall = true;
    context.Info.PatchFileSha256.clear();
    Press();
    EXPECT_EQ(view.page, DialogPage::Done);
    EXPECT_TRUE(context.UpdateApplied);
    EXPECT_TRUE(installed.empty());
}

// The server's text goes into a page that understands tags, so its line break becomes <br> and its
// angle brackets become &lt; and &gt;. Only the page's own link to the mirror stays a working tag.
TEST_F(UpdateFlowsTest, AFailedAttemptShowsTheErrorEscapedWithTheMirrorsPageAndRetries) {
    StartFlows();
    attempt = [](const DownloadAttemptRequest& request, DownloadAttemptChannel&) {
        // Leaves a partial file behind, which the flow has to remove after a failure.
        std::ofstream(request.TmpFilePath) << "part";
        return Outcome(false, "HTTP 404\r\n<b>Not Found</b>");
    };
    Press();
    EXPECT_EQ(view.page, DialogPage::Error);
    EXPECT_EQ(context.ErrorPageText,
              "Could not download the update.<br><br>Error: HTTP 404<br>&lt;b&gt;Not "
              "Found&lt;/b&gt;<br><br>Download manualy (<link=https://files.example/one>Mirror "
              "One</link>) or try again later.");
    EXPECT_FALSE(fs::exists(context.Config.UpdatesDir / "patch.exe.tmp"));
    EXPECT_TRUE(context.LastDownloadFailed);

    attempt = [](const DownloadAttemptRequest& request, DownloadAttemptChannel&) {
        return WriteFile(request, kPatch);
    };
    // The successful second attempt also clears LastDownloadFailed, which would otherwise keep a
    // later press from offering the file on disk.
    Press();  // Retry
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(view.page, DialogPage::Done);
    EXPECT_FALSE(context.LastDownloadFailed);
}

// A cancel is not an error: the page returns to Information, no error text is set and the failure
// mark stays clear, although the attempt itself answers with a failure. The partial file stays
// here, unlike after a failed attempt.
TEST_F(UpdateFlowsTest, ACancelStopsTheAttemptAndDiscardsItsResult) {
    StartFlows();
    attempt = [](const DownloadAttemptRequest& request, DownloadAttemptChannel& channel) {
        std::ofstream(request.TmpFilePath) << "part";
        std::mutex mutex;
        std::condition_variable stopped;
        bool cancelled = false;
        // The registration is declared after the mutex, the condition variable and the flag, so it
        // is destroyed before them and its callback does not outlast what it uses.
        const auto stop = channel.Token()->OnCancel([&] {
            const std::lock_guard lock(mutex);
            cancelled = true;
            stopped.notify_all();
        });
        std::unique_lock lock(mutex);
        // The flag is tested under the lock before sleeping, so a cancel that arrives between the
        // registration and the wait is not lost.
        stopped.wait(lock, [&] { return cancelled; });
        return Outcome(false, "Operation aborted");
    };
    // The press on Cancel is queued before the download starts, and the fake view runs it while
    // the flow is waiting for the attempt.
    view.duringWait.emplace_back([this] { presenter->OnButtonPressed(DialogButton::CancelOk); });
    Press();
    EXPECT_EQ(view.page, DialogPage::Information);
    EXPECT_TRUE(context.ErrorPageText.empty());
    EXPECT_FALSE(context.LastDownloadFailed);
    EXPECT_TRUE(installed.empty());
    EXPECT_TRUE(fs::exists(context.Config.UpdatesDir / "patch.exe.tmp"));
}

// The question depends on the size: the 24 bytes on disk match PatchSize. The answer No means not
// downloading again, so the file at hand is installed with no attempt made.
TEST_F(UpdateFlowsTest, AFileOfTheRightSizeIsOfferedForReuseOutsideTheInstallersRun) {
    StartFlows();
    std::ofstream(context.PatchFilePath, std::ios::binary) << kPatch;
    view.scriptedAnswers.push_back(MessageAnswer::No);
    Press();
    ASSERT_EQ(view.boxes.size(), 1U);
    EXPECT_EQ(view.boxes[0].request.caption, "The installer is already loaded");
    EXPECT_EQ(view.boxes[0].owner, BoxOwner::Dialog);
    EXPECT_EQ(attempts, 0);
    EXPECT_EQ(installed.size(), 1U);

    // After a failed attempt the old file is not offered again.
    context.LastDownloadFailed = true;
    presenter->ShowPage(DialogPage::Information);
    Press();
    EXPECT_EQ(view.boxes.size(), 1U);
    EXPECT_EQ(attempts, 1);
}

// The same file that leads to a question in the updater's mode is passed over here, and a new
// attempt is made at once.
TEST_F(UpdateFlowsTest, TheInstallersRunNeverAsksToReuse) {
    StartFlows(RunMode::SETUP);
    std::ofstream(context.PatchFilePath, std::ios::binary) << kPatch;
    Press();
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(attempts, 1);
}

// The torrent goes through the same download and the same check of size and digest as an
// installer. It then moves to the desktop, and the dialog closes, because the installation is left
// to the user.
TEST_F(UpdateFlowsTest, ATorrentGoesToTheDesktopAndOpensWithTheUsersProgram) {
    StartFlows();
    context.Info.PatchIsTorrent = true;
    context.Info.PatchName = "game.torrent";
    // The name and the path are changed after the flows were built, so the flows have to read them
    // from the context when the button is pressed.
    context.PatchFilePath = context.Config.UpdatesDir / "game.torrent";
    Press();

    const fs::path onDesktop = dir / "Desktop" / "game.torrent";
    EXPECT_EQ(ReadBytes(onDesktop), kPatch);
    EXPECT_FALSE(fs::exists(context.PatchFilePath));
    ASSERT_EQ(shellRequests.size(), 1U);
    EXPECT_EQ(shellRequests[0].operation, "open");
    EXPECT_EQ(shellRequests[0].fileName, PathToUtf8(onDesktop));
    ASSERT_EQ(view.boxes.size(), 1U);
    EXPECT_EQ(view.boxes[0].request.icon, MessageIcon::Information);
    EXPECT_NE(view.boxes[0].request.text.find("stored on the desktop under the name of "
                                              "game.torrent."),
              std::string::npos);
    EXPECT_TRUE(context.UpdateApplied);
    EXPECT_TRUE(presenter->DialogClosed());
    EXPECT_TRUE(installed.empty());
}

// The user's file is neither overwritten nor renamed. PatchName is still "patch.exe" here, which
// shows that the name on the desktop comes from PatchFilePath.
TEST_F(UpdateFlowsTest, ATorrentAlreadyOnTheDesktopStaysAndIsWhatOpens) {
    StartFlows();
    context.Info.PatchIsTorrent = true;
    context.PatchFilePath = context.Config.UpdatesDir / "game.torrent";
    fs::create_directories(dir / "Desktop");
    std::ofstream(dir / "Desktop" / "game.torrent") << "the user's";
    Press();
    EXPECT_EQ(ReadBytes(dir / "Desktop" / "game.torrent"), "the user's");
    ASSERT_EQ(shellRequests.size(), 1U);
    EXPECT_EQ(shellRequests[0].fileName, PathToUtf8(dir / "Desktop" / "game.torrent"));
}

// An empty PatchFilePath stands for a name that cannot be used, and a path that leads to a folder
// is the second obstacle. Both are tried for installers and torrents, since neither kind may reach
// an attempt.
TEST_F(UpdateFlowsTest, AnUpdateWhoseFileCannotBeKeptIsNotOfferedAndNotDownloaded) {
    struct Case {
        const char* name;
        bool torrent;
        bool folder;  // else no usable name
        const char* says;
    };
    const Case cases[] = {
        {"no file name", false, false, "is not a name its file could be saved under"},
        {"no file name, .torrent", true, false, "is not a name its file could be saved under"},
        {"a folder in its place", false, true, "a folder is in the place of its file"},
        {"a folder in its place, .torrent", true, true, "a folder is in the place of its file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flows.reset();
        presenter.reset();
        view.boxes.clear();
        attempts = 0;
        StartFlows();
        context.Info.PatchIsTorrent = c.torrent;
        // The unusable name stays in the folder cases too, yet the page must speak of the folder
        // there, so the reason is chosen by the path.
        context.Info.PatchName = c.torrent ? "../" : "..";
        context.PatchFilePath.clear();
        if (c.folder) {
            context.PatchFilePath = context.Config.UpdatesDir / "patch.exe";
            fs::create_directories(context.PatchFilePath);
        }
        // StartFlows has already shown the Information page for a good offer. Going through
        // Checking and back makes the presenter work out the button again for the changed one.
        presenter->ShowPage(DialogPage::Checking);
        presenter->ShowPage(DialogPage::Information);
        EXPECT_FALSE(view.buttons[DialogButton::Download].visible);
        // The button is hidden, but the handler is called all the same and must leave the page as
        // it is.
        Press();
        EXPECT_EQ(attempts, 0);
        EXPECT_EQ(view.page, DialogPage::Information);

        // The error page's Retry of an earlier attempt: said, not fetched.
        presenter->ShowPage(DialogPage::Error);
        Press();
        EXPECT_EQ(attempts, 0);
        EXPECT_EQ(view.page, DialogPage::Error);
        EXPECT_NE(context.ErrorPageText.find(c.says), std::string::npos) << context.ErrorPageText;
        EXPECT_EQ(context.ErrorPageText.find("damaged"), std::string::npos);
        EXPECT_TRUE(shellRequests.empty());
        // Removes the folder of this round, which would otherwise stand in the way of patch.exe in
        // the next one.
        fs::remove_all(context.Config.UpdatesDir / "patch.exe");
    }
}

// The missing digest is found before the question about reuse and before the attempt. The user
// still gets the mirror's link for a download by hand.
TEST_F(UpdateFlowsTest, AnUpdateWithoutADigestIsNotFetchedAtAll) {
    for (const bool torrent : {false, true}) {
        SCOPED_TRACE(torrent);
        flows.reset();
        presenter.reset();
        view.boxes.clear();
        attempts = 0;
        StartFlows();
        context.Info.PatchIsTorrent = torrent;
        context.Info.PatchFileSha256.clear();
        // A file of the right size from earlier is not offered either.
        std::ofstream(context.PatchFilePath, std::ios::binary) << kPatch;
        Press();
        EXPECT_EQ(attempts, 0);
        EXPECT_TRUE(view.boxes.empty());
        EXPECT_EQ(view.page, DialogPage::Error);
        EXPECT_TRUE(context.ErrorPageText.starts_with(
            "The description of this update gives no checksum for its file"));
        EXPECT_NE(context.ErrorPageText.find("(<link=https://files.example/one>Mirror One</link>)"),
                  std::string::npos);
        EXPECT_TRUE(installed.empty());
        EXPECT_TRUE(shellRequests.empty());
    }
}

// The three files have 30, 25 and 10 bytes where the offer promises 24. Each must be deleted
// before it gets to the desktop or the shell, and the dialog has to stay open and usable for a
// retry.
TEST_F(UpdateFlowsTest, ATorrentThatIsNotTheSignedOneIsDeletedAndNeverOpened) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        // A Windows program served under the .torrent's name.
        {"another file", "MZ\x90 a program, not the torrent"},
        {"one byte more", std::string(kPatch) + "!"},
        {"cut short", std::string(kPatch).substr(0, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flows.reset();
        presenter.reset();
        view.boxes.clear();
        // The recorded requests belong to the fixture and last through all rounds, so they are
        // emptied for the check that nothing was opened.
        shellRequests.clear();
        StartFlows();
        context.Info.PatchIsTorrent = true;
        context.Info.PatchName = "Update_6.torrent";
        context.PatchFilePath = context.Config.UpdatesDir / "Update_6.torrent";
        attempt = [&c](const DownloadAttemptRequest& request, DownloadAttemptChannel&) {
            return WriteFile(request, c.bytes);
        };
        Press();
        EXPECT_EQ(view.page, DialogPage::Error);
        EXPECT_EQ(context.ErrorPageText,
                  "Could not download the .torrent file.<br><br>Error: .torrent file is "
                  "damaged.<br><br>Download manualy (<link=https://files.example/one>Mirror "
                  "One</link>) or try again later.");
        EXPECT_FALSE(fs::exists(context.PatchFilePath));
        EXPECT_FALSE(fs::exists(dir / "Desktop" / "Update_6.torrent"));
        EXPECT_TRUE(shellRequests.empty());
        EXPECT_TRUE(view.boxes.empty());
        EXPECT_FALSE(presenter->DialogClosed());
        EXPECT_FALSE(context.UpdateApplied);
        EXPECT_TRUE(context.LastDownloadFailed);
        EXPECT_FALSE(presenter->DialogBusy());
        EXPECT_TRUE(view.buttons[DialogButton::CancelOk].enabled);
    }
}

// Failing to reach the desktop does not fail the update: the checked torrent stays where it was
// downloaded, is opened from there, and the box names that path.
TEST_F(UpdateFlowsTest, ATorrentWithoutADesktopStaysInTheUpdatesFolderAndTheBoxSaysSo) {
    StartFlows();
    context.Info.PatchIsTorrent = true;
    context.PatchFilePath = context.Config.UpdatesDir / "game.torrent";
    // A file where the desktop would be: there is no desktop to be had.
    std::ofstream(dir / "Desktop") << "not a folder";
    Press();
    EXPECT_EQ(ReadBytes(context.PatchFilePath), kPatch);
    ASSERT_EQ(view.boxes.size(), 1U);
    EXPECT_EQ(view.boxes[0].request.text,
              ".torrent-file has been downloaded and stays in the updates folder: " +
                  PathToUtf8(context.PatchFilePath) +
                  "\r\n\r\nIt will now be opened in the program you use for .torrent-files. If "
                  "that does not happen, open it from there yourself.\r\n\r\nOnce the update's "
                  "installer has been downloaded, start it yourself.");
    ASSERT_EQ(shellRequests.size(), 1U);
    EXPECT_EQ(shellRequests[0].fileName, PathToUtf8(context.PatchFilePath));
    EXPECT_TRUE(presenter->DialogClosed());
}

}  // namespace
}  // namespace corvane::testing
