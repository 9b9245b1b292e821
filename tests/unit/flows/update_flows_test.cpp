#include "flows/update_flows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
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

constexpr const char* kPatch = "MZ patch installer bytes";

// The download path over the fake view: the attempt writes the file a test chose, and the
// installer "runs" by answering with the exit code a test chose.
class UpdateFlowsTest : public PresenterTest {
  protected:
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
        services.attempt = [this](const DownloadAttemptRequest& request,
                                  DownloadAttemptChannel& channel) {
            ++attempts;
            requests.push_back(request);
            return attempt(request, channel);
        };
        services.runInstaller = [this](const KeepAliveWait&, const fs::path& installer,
                                       const std::string& parameters, std::int32_t& exitCode) {
            installed.push_back(installer);
            installerParameters = parameters;
            exitCode = installerExit;
            return installerStarts;
        };
        services.desktopDir = [this] { return dir / "Desktop"; };
        flows.emplace(context, *presenter, view, std::move(services));
        presenter->SetUpdateActions(&*flows);
        presenter->ShowPage(DialogPage::Information);
    }

    void Press() { presenter->OnButtonPressed(DialogButton::Download); }

    static DownloadAttemptResult Outcome(bool ok, std::string text) {
        DownloadAttemptResult result;
        result.Result = ok;
        result.ResultText = std::move(text);
        return result;
    }

    static DownloadAttemptResult WriteFile(const DownloadAttemptRequest& request,
                                           const std::string& bytes) {
        std::ofstream(request.TmpFilePath, std::ios::binary) << bytes;
        return Outcome(true, "");
    }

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
    EXPECT_FALSE(context.DialogBusy.load());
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
    const auto runSecond = [config = first.Config, info = first.Info,
                            patchFile = first.PatchFilePath] {
        SecondRun seen;
        RunContext run;
        run.Config = config;
        run.Localizer.emplace(TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "Game X");
        run.UpdateState = TUpdateState::Available;
        run.Info = info;
        run.PatchFilePath = patchFile;
        FakeDialogView windows;
        DialogPresenter::Services services;
        services.check = [](RunContext&, DialogPort&) {};
        services.decimalSeparator = ".";
        DialogPresenter secondPresenter(run, windows, std::move(services));
        UpdateFlowServices flowServices;
        flowServices.attempt = [&seen](const DownloadAttemptRequest&, DownloadAttemptChannel&) {
            ++seen.attempts;
            return Outcome(false, "a second attempt");
        };
        UpdateFlows secondFlows(run, secondPresenter, windows, std::move(flowServices));
        secondPresenter.SetUpdateActions(&secondFlows);
        secondPresenter.ShowDialog();
        secondPresenter.ShowPage(DialogPage::Checking);
        secondPresenter.ShowPage(DialogPage::Information);
        secondPresenter.OnButtonPressed(DialogButton::Download);
        seen.page = windows.page;
        seen.errorPageText = run.ErrorPageText;
        return seen;
    };
    SecondRun whileBusy;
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
    std::thread later([&] { afterwards = runSecond(); });
    later.join();
    EXPECT_EQ(afterwards.attempts, 1);
    EXPECT_EQ(afterwards.errorPageText.find(context.Texts().UpdateFileBusy), std::string::npos);
}

// What the installer's end (or the check before it) shows.
struct InstallCase {
    const char* name;
    std::int32_t exitCode;
    bool starts;
    std::string digest;  // empty: the right one
    std::string expectedPage;
    bool fileKept;
};

class InstallOutcomeTest : public UpdateFlowsTest,
                           public ::testing::WithParamInterface<InstallCase> {};

TEST_P(InstallOutcomeTest, EndsOnTheErrorPageWithTheTextOfTheCode) {
    const InstallCase& c = GetParam();
    StartFlows();
    installerExit = c.exitCode;
    installerStarts = c.starts;
    if (!c.digest.empty()) {
        context.Info.PatchFileSha256 = c.digest == "none" ? "" : c.digest;
    }
    Press();
    EXPECT_EQ(view.page, DialogPage::Error);
    EXPECT_EQ(context.ErrorPageText, c.expectedPage);
    EXPECT_EQ(fs::exists(context.PatchFilePath), c.fileKept);
    EXPECT_EQ(installed.empty(), !c.digest.empty());
    EXPECT_FALSE(context.UpdateApplied);
    EXPECT_FALSE(context.DialogBusy.load());
}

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
        InstallCase{"noDigest", 0, true, "none",
                    "Unable to install the update.<br><br>Error: The update file is damaged.; "
                    "Code: -1",
                    false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UpdateFlowsTest, NoInstallCountsAsInstalledWithoutRunningOrCheckingAnything) {
    StartFlows();
    context.Config.NoInstall = true;
    context.Info.PatchFileSha256.clear();
    Press();
    EXPECT_EQ(view.page, DialogPage::Done);
    EXPECT_TRUE(context.UpdateApplied);
    EXPECT_TRUE(installed.empty());
}

TEST_F(UpdateFlowsTest, AFailedAttemptShowsTheErrorEscapedWithTheMirrorsPageAndRetries) {
    StartFlows();
    attempt = [](const DownloadAttemptRequest& request, DownloadAttemptChannel&) {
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
    Press();  // Retry
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(view.page, DialogPage::Done);
    EXPECT_FALSE(context.LastDownloadFailed);
}

TEST_F(UpdateFlowsTest, ACancelStopsTheAttemptAndDiscardsItsResult) {
    StartFlows();
    attempt = [](const DownloadAttemptRequest& request, DownloadAttemptChannel& channel) {
        std::ofstream(request.TmpFilePath) << "part";
        std::mutex mutex;
        std::condition_variable stopped;
        bool cancelled = false;
        const auto stop = channel.Token()->OnCancel([&] {
            const std::lock_guard lock(mutex);
            cancelled = true;
            stopped.notify_all();
        });
        std::unique_lock lock(mutex);
        stopped.wait(lock, [&] { return cancelled; });
        return Outcome(false, "Operation aborted");
    };
    view.duringWait.emplace_back([this] { presenter->OnButtonPressed(DialogButton::CancelOk); });
    Press();
    EXPECT_EQ(view.page, DialogPage::Information);
    EXPECT_TRUE(context.ErrorPageText.empty());
    EXPECT_FALSE(context.LastDownloadFailed);
    EXPECT_TRUE(installed.empty());
    EXPECT_TRUE(fs::exists(context.Config.UpdatesDir / "patch.exe.tmp"));
}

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

TEST_F(UpdateFlowsTest, TheInstallersRunNeverAsksToReuse) {
    StartFlows(RunMode::SETUP);
    std::ofstream(context.PatchFilePath, std::ios::binary) << kPatch;
    Press();
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(attempts, 1);
}

TEST_F(UpdateFlowsTest, ATorrentGoesToTheDesktopAndOpensWithTheUsersProgram) {
    StartFlows();
    context.Info.PatchIsTorrent = true;
    context.Info.PatchName = "game.torrent";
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
    EXPECT_TRUE(context.UpdateApplied);
    EXPECT_TRUE(presenter->DialogClosed());
    EXPECT_TRUE(installed.empty());
}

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

TEST_F(UpdateFlowsTest, AnUpdateWithoutAFileNameCannotBeDownloaded) {
    StartFlows();
    context.PatchFilePath.clear();
    Press();
    EXPECT_EQ(attempts, 0);
    EXPECT_EQ(view.page, DialogPage::Error);
    EXPECT_NE(context.ErrorPageText.find("The update file is damaged."), std::string::npos);
}

}  // namespace
}  // namespace corvane::testing
