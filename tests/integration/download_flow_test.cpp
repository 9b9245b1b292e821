// The download button's whole path with the program's own attempt: the sample parser script
// walks the loopback file host, the file is transferred, checked against its digest and run
// as the update's installer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "download/patch_transfer.h"
#include "flows/update/update_flows.h"
#include "support/file_bytes.h"
#include "support/loopback_file_host.h"
#include "unit/flows/presenter_fixture.h"
#include "updateinfo/file_sha256.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// The host serves this same file that Offer measures and hashes, so an offer left unchanged
// describes exactly what arrives.
const fs::path kInstaller = CORVANE_TEST_PATCH_INSTALLER;
const fs::path kParsers = CORVANE_PARSER_SAMPLES_DIR;

// Each test fills the context with Offer, bends a field or the host's behaviour, then presses
// Download. The results are read right after the press, so the fixture relies on OnButtonPressed
// returning once the flow has reached its last page.
class DownloadFlowTest : public PresenterTest {
  protected:
    DownloadFlowTest() : host_(HostedFile::FromDisk(kInstaller)) {}

    void Offer(const std::string& parser) {
        Start();
        // The qualified name is needed: this class's Offer hides the base's, so a plain call would
        // look for a string argument.
        PresenterTest::Offer();
        std::ostringstream code;
        code << std::ifstream(kParsers / parser).rdbuf();
        context.ParserCodeBuffer = code.str();
        context.Info.PatchName = "setup-update";
        context.Info.HasPatchLinks = true;
        // The link is the landing page rather than the file. The same name and address are
        // expected again in the error page's link.
        context.Info.PatchLinks = {{"LoopShare", host_.LandingUrl(), "", false}};
        FileDigest digest;
        std::string error;
        // A failed ASSERT_TRUE returns from Offer only, not from the test that called it, so the
        // flows below would then not be built.
        ASSERT_TRUE(Sha256OfFile(kInstaller, digest, error)) << error;
        // The size is narrowed to 32 bits, so the test installer must stay below 2 GiB.
        context.Info.PatchSize = static_cast<std::int32_t>(digest.size);
        context.Info.PatchFileSha256 = digest.sha256;
        // The quotes keep a folder name with spaces in one argument. "v2" comes back as the
        // content of patched.txt, which shows that the installer ran with this very line.
        context.Info.PatchCmdLine = "/DIR=\"" + PathToUtf8(gameDir_) + "\" /TEXT=v2";
        context.PatchFilePath = context.Config.UpdatesDir / "setup-update";
        fs::create_directories(gameDir_);
        // An optional, because the flows take *presenter and so can be built only after Start().
        flows_.emplace(context, *presenter, view.loop, UpdateFlowServices{});
        presenter->SetUpdateActions(&*flows_);
        presenter->ShowPage(DialogPage::Information);
    }

    // Presses Cancel once the partial file passes `bytes`: a transfer that ignores its bound
    // then fails its test instead of filling the disk.
    void StopPast(std::uint64_t bytes) {
        // Each callback looks once and, below the bound, queues its own successor, so the watch
        // goes on with the next entry that is run.
        view.duringWait.emplace_back([this, bytes] {
            std::error_code error;
            // This overload reports a missing file through `error` and returns the largest
            // uintmax_t. Without the check of `error` first, a partial file not yet created would
            // count as past the bound and press Cancel.
            const std::uintmax_t size =
                fs::file_size(PartialPatchFilePath(context.PatchFilePath), error);
            if (!error && size > bytes) {
                presenter->OnButtonPressed(DialogButton::CancelOk);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            StopPast(bytes);
        });
    }

    LoopbackFileHost host_;
    fs::path gameDir_ = dir / "game";
    // As a member of the derived class it is destroyed before the base's context, presenter and
    // view.
    std::optional<UpdateFlows> flows_;
};

TEST_F(DownloadFlowTest, TheScriptTheTransferTheDigestAndTheInstallerLeadToTheDonePage) {
    Offer("loopshare.pas");
    presenter->OnButtonPressed(DialogButton::Download);

    EXPECT_EQ(view.page, DialogPage::Done) << context.ErrorPageText;
    EXPECT_TRUE(context.UpdateApplied.load());
    EXPECT_EQ(ReadBytes(gameDir_ / "patched.txt"), "v2\n");
    EXPECT_EQ(ReadBytes(context.PatchFilePath), ReadBytes(kInstaller));
    EXPECT_FALSE(fs::exists(context.Config.UpdatesDir / "setup-update.tmp"));
    const auto lines = view.CallsStartingWith("SetLabelText Progress Downloading update:");
    EXPECT_FALSE(lines.empty());
}

TEST_F(DownloadFlowTest, AFileTheHostRefusesEndsOnTheErrorPageWithTheMirrorsPage) {
    Offer("loopshare.pas");
    // Set after Offer, so size and digest are still the real ones and the transfer alone can fail.
    host_.SetFault(FileFault::NotFound);
    presenter->OnButtonPressed(DialogButton::Download);

    EXPECT_EQ(view.page, DialogPage::Error);
    EXPECT_NE(context.ErrorPageText.find("Could not download the update."), std::string::npos);
    EXPECT_NE(context.ErrorPageText.find("<link=" + host_.LandingUrl() + ">LoopShare</link>"),
              std::string::npos)
        << context.ErrorPageText;
    EXPECT_FALSE(fs::exists(context.PatchFilePath));
    EXPECT_FALSE(fs::exists(gameDir_ / "patched.txt"));
    EXPECT_TRUE(context.LastDownloadFailed.load());
}

TEST_F(DownloadFlowTest, AHostSendingMoreThanTheSignedSizeIsStoppedAndTheLineCountsTheSignedSize) {
    for (const FileFault fault : {FileFault::None, FileFault::NoLength, FileFault::Endless}) {
        SCOPED_TRACE(static_cast<int>(fault));
        Offer("loopshare.pas");
        // Replaces the true size. In the round without a fault the real installer must be longer
        // than 1000 bytes to be refused.
        context.Info.PatchSize = 1000;
        host_.SetFault(fault);
        view.calls.clear();
        // Drops the watcher left from the round before, which would otherwise go on polling beside
        // the new one.
        view.duringWait.clear();
        // 64 << 20 is 67108864 bytes, far above the 1000 allowed, so a working bound ends the
        // transfer long before Cancel.
        StopPast(std::uint64_t{64} << 20);
        presenter->OnButtonPressed(DialogButton::Download);

        EXPECT_EQ(view.page, DialogPage::Error);
        EXPECT_NE(context.ErrorPageText.find("Error: The update file is damaged."),
                  std::string::npos)
            << context.ErrorPageText;
        EXPECT_FALSE(fs::exists(context.PatchFilePath));
        EXPECT_FALSE(fs::exists(context.Config.UpdatesDir / "setup-update.tmp"));
        EXPECT_FALSE(fs::exists(gameDir_ / "patched.txt"));
        const auto lines = view.CallsStartingWith("SetLabelText Progress Downloading update:");
        ASSERT_FALSE(lines.empty());
        for (const std::string& line : lines) {
            EXPECT_NE(line.find("/1000 B ("), std::string::npos) << line;
        }
        // The flows were built on *presenter, so they go first. The next round's Offer builds both
        // again.
        flows_.reset();
        presenter.reset();
    }
}

TEST_F(DownloadFlowTest, AnEndlessTorrentWithoutASignedSizeStopsAtTheBoundOfThePackages) {
    Offer("loopshare.pas");
    context.Info.PatchIsTorrent = true;
    context.Info.PatchSize = 0;
    host_.SetFault(FileFault::Endless);
    // 268435456 bytes: the bound under test has to lie below this, or the watcher cancels first.
    StopPast(std::uint64_t{256} << 20);
    presenter->OnButtonPressed(DialogButton::Download);

    EXPECT_EQ(view.page, DialogPage::Error);
    EXPECT_NE(context.ErrorPageText.find("Error: .torrent file is damaged."), std::string::npos)
        << context.ErrorPageText;
    EXPECT_FALSE(fs::exists(context.PatchFilePath));
    EXPECT_FALSE(fs::exists(context.Config.UpdatesDir / "setup-update.tmp"));
    EXPECT_TRUE(view.boxes.empty());
}

TEST_F(DownloadFlowTest, AFileThatIsNotTheSignedOneIsDeletedAndNeverRun) {
    Offer("loopshare.pas");
    // Right length, wrong value, while the size stays true: the digest comparison is what has to
    // refuse the file.
    context.Info.PatchFileSha256 = std::string(64, '0');
    presenter->OnButtonPressed(DialogButton::Download);

    EXPECT_EQ(view.page, DialogPage::Error);
    EXPECT_NE(context.ErrorPageText.find("The update file is damaged.; Code: -1"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(context.PatchFilePath));
    // The first test shows that a run writes patched.txt, so its absence shows that the installer
    // was not started.
    EXPECT_FALSE(fs::exists(gameDir_ / "patched.txt"));
}

}  // namespace
}  // namespace corvane::testing
