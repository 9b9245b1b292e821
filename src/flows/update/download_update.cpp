// The download button: the reuse question, one attempt on a worker, and what follows it.
#include <system_error>
#include <utility>

#include "download/download_client.h"
#include "download/patch_transfer.h"
#include "flows/dialog_presenter.h"
#include "flows/dialog_view.h"
#include "flows/integrate_flow.h"
#include "flows/run_context.h"
#include "flows/threading/active_cancel_scope.h"
#include "flows/ui_loop.h"
#include "flows/update/download_progress.h"
#include "flows/update/update_flows.h"
#include "flows/update_file_checks.h"
#include "platform/file_lock.h"
#include "platform/locale_info.h"
#include "text/label_markup.h"
#include "text/path_text.h"
#include "text/text_format.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// The worker's requests to the windows, each run on the windows' thread while the worker
// waits; once the windows are going away the call is dropped and the worker goes on. Owned
// by the attempt's job: it holds its own texts and its own token.
class WindowChannel final : public DownloadAttemptChannel {
  public:
    WindowChannel(DialogPresenter& presenter, UiLoop& loop, std::shared_ptr<const TLocalizer> texts,
                  TUpdaterLanguage lang, bool torrent, std::shared_ptr<CancelToken> token)
        : presenter_(presenter),
          loop_(loop),
          texts_(std::move(texts)),
          line_(*texts_, lang, presenter.DecimalSeparator(), torrent),
          token_(std::move(token)) {}

    void Progress(std::int64_t received, std::int64_t total, double percent) override {
        (void)loop_.InvokeSync([&] {
            presenter_.SetLabelText(DialogLabel::Progress, line_.Update(received, total, percent));
        });
    }

    void ShowMessage(const std::string& text) override {
        (void)loop_.InvokeSync(
            [&] { presenter_.ShowNotice(text, presenter_.Title(), BoxOwner::Dialog); });
    }

    const std::shared_ptr<CancelToken>& Token() override { return token_; }

  private:
    DialogPresenter& presenter_;
    UiLoop& loop_;
    std::shared_ptr<const TLocalizer> texts_;  // before the line, which reads it
    DownloadProgressLine line_;
    std::shared_ptr<CancelToken> token_;
};

// One attempt as its worker owns it: the worker reaches nothing else of the run.
struct AttemptJob {
    DownloadAttemptRequest request;
    DownloadAttemptResult result;
    std::shared_ptr<WindowChannel> channel;
    DownloadAttempt attempt;
};

// What the script left in its copies of the shared values becomes the run's, as if it had
// written them there itself; on the windows' thread, after the worker has ended.
void TakeOverAttempt(RunContext& context, const DownloadAttemptRequest& request,
                     DownloadAttemptResult& result) {
    if (result.shared) {
        ParserSharedValues& shared = *result.shared;
        context.Info.Version = shared.UpdateVer;
        context.Config.GameVer = shared.GameVer;
        context.Info.PatchName = std::move(shared.PatchName);
        context.Info.PatchSize = shared.PatchSize;
        context.Config.GameGUID = std::move(shared.GameGUID);
        context.Info.PatchLinks = std::move(shared.PatchLinks);
        result.shared.reset();
    }
    if (result.parserCode) {
        context.ParserCodeBuffer = std::move(*result.parserCode);
        result.parserCode.reset();
    }
    // The port the client fell back to is kept, unless the options page changed it meanwhile.
    if (result.ProxyPort && context.Proxy.ProxyPort == request.proxy.ProxyPort) {
        context.Proxy.ProxyPort = *result.ProxyPort;
    }
}

}  // namespace

std::uint64_t FileSize64(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return 0;
    }
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

UpdateFlows::UpdateFlows(RunContext& context, DialogPresenter& presenter, UiLoop& loop,
                         UpdateFlowServices services)
    : context_(context), presenter_(presenter), loop_(loop), services_(std::move(services)) {}

void UpdateFlows::WaitFor(const std::function<bool()>& done) {
    loop_.WaitUntil(done);
}

void UpdateFlows::DownloadAndInstall() {
    context_.UpdateApplied = false;
    context_.ExitRequested = false;
    context_.DownloadCancelled = false;
    const TLocalizer& texts = context_.Texts();
    const UpdateInfo& info = context_.Info;
    if (!DownloadAllowed()) {
        return;
    }
    presenter_.SetLabelText(DialogLabel::Progress, "...");
    presenter_.ShowPage(DialogPage::Progress);
    // Held through the download and the installation: a second run for the same update
    // would write the same temporary file and run a file still being written.
    FileLock updateFileLock;
    if (!LockUpdateFile(updateFileLock)) {
        return;
    }

    const fs::path& file = context_.PatchFilePath;
    const bool mayReuse = context_.Config.Mode != RunMode::SETUP && !info.PatchIsTorrent &&
                          !file.empty() && !context_.LastDownloadFailed && info.PatchSize >= 0 &&
                          FileSize64(file) == static_cast<std::uint64_t>(info.PatchSize) &&
                          fs::exists(file);
    bool answeredNo = false;
    if (mayReuse) {
        answeredNo = !presenter_.AskYesNo(FormatText(texts.UpdateOnDisk, {PathToUtf8(file)}),
                                          texts.UpdateOnDiskCapt, false, BoxOwner::Dialog);
    }
    const bool downloaded = !answeredNo && DownloadUpdate();
    if (downloaded || answeredNo) {
        if (info.PatchIsTorrent) {
            TorrentFileOpen();
        } else {
            InstallUpdate();
        }
    }
}

bool UpdateFlows::LockUpdateFile(FileLock& lock) {
    if (context_.PatchFilePath.empty()) {
        return true;  // nothing to fetch; the download fails by itself
    }
    fs::path lockPath = context_.PatchFilePath;
    lockPath += ".lock";
    std::string errorText;
    const FileLock::Outcome outcome = lock.TryLock(lockPath, errorText);
    if (outcome == FileLock::Outcome::Locked) {
        return true;
    }
    const TLocalizer& texts = context_.Texts();
    context_.ErrorPageText =
        outcome == FileLock::Outcome::Busy
            ? texts.UpdateFileBusy
            : FormatText(texts.UpdateFileLockError, {LabelMarkupFromMessage(errorText)});
    presenter_.ShowPage(DialogPage::Error);
    return false;
}

bool UpdateFlows::DownloadUpdate() {
    const TLocalizer& texts = context_.Texts();
    presenter_.SetLabelText(DialogLabel::Progress, texts.DlGetLinkStatus);

    DownloadAttemptRequest request;
    if (const auto index = presenter_.ChosenLink()) {
        request.MirrorIndex = *index;
        request.link = context_.Info.PatchLinks[*index];
    }
    request.UserAgent = DownloadUserAgent(request.link);
    request.DestFilePath = context_.PatchFilePath;
    request.TmpFilePath = PartialPatchFilePath(context_.PatchFilePath);
    const UpdateInfo& info = context_.Info;
    request.shared = {info.Version,
                      context_.Config.GameVer,
                      context_.SslAvailable,
                      info.PatchName,
                      info.PatchSize,
                      context_.Config.GameGUID,
                      static_cast<std::int32_t>(request.MirrorIndex),
                      info.PatchLinks};
    request.parserCode = context_.ParserCodeBuffer;
    request.proxy = context_.Proxy;
    request.texts = std::make_shared<const TLocalizer>(texts);
    request.UpdatesDir = context_.Config.UpdatesDir;
    request.UseParserPas = context_.Config.UseParserPas;
    request.NoDownload = context_.Config.NoDownload;
    request.PatchIsTorrent = info.PatchIsTorrent;

    DownloadAttemptResult result;
    if (context_.PatchFilePath.empty() || context_.Info.PatchLinks.empty()) {
        // A name that is no file name (or no link at all) can be shown but not fetched.
        result.ResultText =
            context_.Info.PatchIsTorrent ? texts.InvalidTorrFile : texts.InvalidUpdateFile;
    } else {
        result = RunAttempt(request);
        TakeOverAttempt(context_, request, result);
    }
    if (context_.ExitRequested.load() || context_.DownloadCancelled.load()) {
        return false;
    }
    context_.LastDownloadFailed = !result.Result;
    std::error_code ignored;
    if (result.Result) {
        // An attempt may have put the file in place itself; only a file still at the
        // temporary name replaces an older one.
        if (fs::exists(request.TmpFilePath, ignored)) {
            fs::remove(request.DestFilePath, ignored);
            fs::rename(request.TmpFilePath, request.DestFilePath, ignored);
        }
        presenter_.SetLabelText(DialogLabel::Progress, texts.DlDone);
        return true;
    }
    if (!request.TmpFilePath.empty() && !context_.PatchFilePath.empty()) {
        fs::remove(request.TmpFilePath, ignored);
    }
    ShowDownloadError(request.link, result.ResultText);
    return false;
}

TLink UpdateFlows::ChosenLinkRecord() {
    const auto index = presenter_.ChosenLink();
    return index ? context_.Info.PatchLinks[*index] : TLink{};
}

bool UpdateFlows::DownloadAllowed() {
    const UpdateInfo& info = context_.Info;
    if (const std::string problem = UpdateFileNameProblem(context_); !problem.empty()) {
        ShowDownloadError(ChosenLinkRecord(), problem);
        return false;
    }
    // Nothing fetched without a digest would ever be run or opened; only a run that installs
    // nothing may take such an installer.
    if (!UpdateFileVerifiable(info) && (info.PatchIsTorrent || !context_.Config.NoInstall)) {
        const TLink link = ChosenLinkRecord();
        context_.ErrorPageText =
            FormatText(context_.Texts().UpdateUnverifiable,
                       {EscapeLabelMarkup(link.Url), EscapeLabelMarkup(link.MirrorName)});
        presenter_.ShowPage(DialogPage::Error);
        return false;
    }
    return true;
}

void UpdateFlows::RunWhileWindowsLive(WorkerThread& worker, std::function<void()> body) {
    worker.Start(std::move(body), [&loop = loop_] { loop.Wake(); });
    WaitFor([&worker] { return worker.Finished(); });
    worker.Join();
}

DownloadAttemptResult UpdateFlows::RunAttempt(const DownloadAttemptRequest& request) {
    WorkerThread worker;
    // The dialog's Cancel and its closing reach the attempt through the published token.
    const ActiveCancelScope active(context_.ActiveCancel, worker.Token());
    auto job = std::make_shared<AttemptJob>();
    job->request = request;
    job->channel =
        std::make_shared<WindowChannel>(presenter_, loop_, request.texts, context_.Config.Lang,
                                        request.PatchIsTorrent, worker.Token());
    job->attempt = services_.attempt ? services_.attempt : DownloadAttempt(RunDownloadAttempt);
    // Waited for to its end, since what it found is taken over afterwards; the token ends its
    // requests and its script at once.
    RunWhileWindowsLive(worker, [job] {
        try {
            job->result = job->attempt(job->request, *job->channel);
        } catch (const std::exception& error) {
            job->result.Result = false;
            job->result.ResultText = error.what();
        }
    });
    return std::move(job->result);
}

void UpdateFlows::ShowDownloadError(const TLink& link, const std::string& resultText) {
    const TLocalizer& texts = context_.Texts();
    // The error and the link come from a file host and a mirror: they enter the mark-up
    // escaped, so they can add no link of their own.
    context_.ErrorPageText =
        FormatText(context_.Info.PatchIsTorrent ? texts.TorrDlError : texts.UpdateDlError,
                   {LabelMarkupFromMessage(resultText), EscapeLabelMarkup(link.Url),
                    EscapeLabelMarkup(link.MirrorName)});
    presenter_.ShowPage(DialogPage::Error);
}

void UpdateFlows::Integrate() {
    if (services_.integrate) {
        services_.integrate();
    } else {
        IntegrateIntoRepack(context_, presenter_, InstalledSetupPath(context_));
    }
}

}  // namespace corvane
