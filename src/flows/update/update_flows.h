#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "flows/threading/worker_thread.h"
#include "flows/update/download_attempt.h"
#include "flows/update_actions.h"
#include "install/run_and_wait.h"

namespace corvane {

class DialogPresenter;
class FileLock;
class TLocalizer;
class UiLoop;
struct RunContext;

// Starts the update's installer and waits for it while the windows stay alive; the
// program's is RunAndWait.
using InstallerRunner =
    std::function<bool(const KeepAliveWait& wait, const std::filesystem::path& installer,
                       const std::string& parameters, std::int32_t& exitCode)>;

// The integration of the done page's link, run on the windows' thread.
using IntegrationFlow = std::function<void()>;

struct UpdateFlowServices {
    // The program's is RunDownloadAttempt.
    DownloadAttempt attempt;
    InstallerRunner runInstaller;
    // Where a .torrent file goes; the program's is the user's desktop.
    std::function<std::filesystem::path()> desktopDir;
    // The program's reads the game's setup path from its uninstall record.
    IntegrationFlow integrate;
};

// What the dialog's download button and integration link start: one download attempt on
// a worker with the dialog alive, then the installation of the file or the hand-over of the
// .torrent file, each ending on a page of the dialog.
class UpdateFlows final : public UpdateActions {
  public:
    UpdateFlows(RunContext& context, DialogPresenter& presenter, UiLoop& loop,
                UpdateFlowServices services);

    void DownloadAndInstall() override;
    void Integrate() override;

    // One attempt; true when the file is in place at PatchFilePath.
    bool DownloadUpdate();
    void TorrentFileOpen();
    void InstallUpdate();

  private:
    // Takes the update file's lock for this run; false, with the error page shown, when
    // another run holds it or it cannot be had.
    bool LockUpdateFile(FileLock& lock);
    DownloadAttemptResult RunAttempt(const DownloadAttemptRequest& request);
    void ShowDownloadError(const TLink& link, const std::string& resultText);
    // The link the download uses: the marked mirror's; an empty record without links.
    TLink ChosenLinkRecord();
    // What stops a download before any byte is fetched: a file that could not be kept, or
    // one the signed document gives no digest to check against. Says so on the error page.
    bool DownloadAllowed();
    // Whether the file at PatchFilePath is the one the signed document describes: its
    // digest, and its size when the document names one. Hashed on a worker while the
    // windows stay alive. A file that is not is deleted: nothing may open or run it later.
    bool KeepAuthenticUpdateFile();
    void WaitFor(const std::function<bool()>& done);
    // Runs body on the worker and keeps the windows alive until it has ended; always waited
    // for to its end, since what it writes is read here afterwards.
    void RunWhileWindowsLive(WorkerThread& worker, std::function<void()> body);

    RunContext& context_;
    DialogPresenter& presenter_;
    UiLoop& loop_;
    UpdateFlowServices services_;
};

// The size of a file, 0 when there is none (or it is no regular file).
std::uint64_t FileSize64(const std::filesystem::path& path);

// The text of an installer's exit code for the error page; the fallback for codes outside
// the table.
std::string InstallerExitText(const TLocalizer& texts, std::int32_t exitCode,
                              const std::string& fallback);

}  // namespace corvane
