// The update's installer: checked against the signed document, run, and its exit code
// turned into the dialog's last page.
#include <array>
#include <memory>
#include <system_error>

#include "flows/dialog_presenter.h"
#include "flows/dialog_view.h"
#include "flows/run_context.h"
#include "flows/threading/scope_exit.h"
#include "flows/update/update_flows.h"
#include "flows/update_file_checks.h"
#include "platform/system_error_text.h"
#include "text/label_markup.h"
#include "text/string_utils.h"
#include "text/text_format.h"
#include "updateinfo/file_sha256.h"

namespace corvane {
namespace fs = std::filesystem;

std::string InstallerExitText(const TLocalizer& texts, std::int32_t exitCode,
                              const std::string& fallback) {
    const std::array<const std::string*, 9> table{
        &texts.UpdErrorLowDiskSpace,      &texts.UpdErrorGameNotFound,
        &texts.UpdErrorGameVerHigher,     &texts.UpdErrorGameVerMismatch,
        &texts.UpdErrorPatcherStartError, &texts.UpdErrorPatcherError,
        &texts.UpdErrorOnlyForRus,        &texts.UpdErrorOnlyForEng,
        &texts.UpdErrorLangMismatch};
    if (exitCode >= 10001 && exitCode <= 10009) {
        return *table[static_cast<std::size_t>(exitCode - 10001)];
    }
    return fallback;
}

bool UpdateFlows::KeepAuthenticUpdateFile() {
    const UpdateInfo& info = context_.Info;
    // A document that names no digest gives nothing to check the file against: such a
    // file is never run.
    bool authentic = false;
    if (UpdateFileVerifiable(info)) {
        // The hasher's own: the file's path, and what it found.
        struct HashJob {
            fs::path file;
            FileDigest digest;
            bool read = false;
        };
        auto job = std::make_shared<HashJob>();
        job->file = context_.PatchFilePath;
        WorkerThread hasher;
        RunWhileWindowsLive(hasher, [job] {
            std::string ignored;
            job->read = Sha256OfFile(job->file, job->digest, ignored);
        });
        const bool sizeMatches =
            info.PatchSize <= 0 || job->digest.size == static_cast<std::uint64_t>(info.PatchSize);
        authentic =
            job->read && sizeMatches && EqualsIgnoreCase(job->digest.sha256, info.PatchFileSha256);
    }
    if (!authentic) {
        std::error_code ignored;
        fs::remove(context_.PatchFilePath, ignored);
    }
    return authentic;
}

void UpdateFlows::InstallUpdate() {
    const TLocalizer& texts = context_.Texts();
    std::string errorText = texts.UnkSetupErrorMsg;
    std::int32_t exitCode = 0;
    {
        presenter_.SetDialogBusy(true);
        const ScopeExit idle([&] { presenter_.SetDialogBusy(false); });
        presenter_.SetLabelText(DialogLabel::Progress, texts.InstallStatus);
        if (!context_.Config.NoInstall) {
            if (!KeepAuthenticUpdateFile()) {
                errorText = texts.InvalidUpdateFile;
                exitCode = -1;
            } else {
                // A download arrives without the right to run; the file is the signed one,
                // so its owner may now run it (a Windows installer runs through Wine anyway).
                std::error_code ignored;
                // Never through a link: the right goes to the file checked, not to one a link
                // put there meanwhile would lead to.
                fs::permissions(context_.PatchFilePath, fs::perms::owner_exec,
                                fs::perm_options::add | fs::perm_options::nofollow, ignored);
                const KeepAliveWait wait{
                    [this](const std::function<bool()>& done) { WaitFor(done); },
                    [this] { loop_.Wake(); }};
                const bool started =
                    services_.runInstaller
                        ? services_.runInstaller(wait, context_.PatchFilePath,
                                                 context_.Info.PatchCmdLine, exitCode)
                        : RunAndWait(wait, context_.PatchFilePath, context_.Info.PatchCmdLine, {},
                                     exitCode);
                if (!started) {
                    errorText = SystemErrorText(static_cast<std::uint32_t>(exitCode));
                }
            }
        }
    }
    if (exitCode != 0) {
        context_.ErrorPageText = FormatText(
            texts.UpdateInstError,
            {LabelMarkupFromMessage(InstallerExitText(texts, exitCode, errorText)), exitCode});
        presenter_.ShowPage(DialogPage::Error);
        return;
    }
    context_.UpdateApplied = true;
    presenter_.ShowPage(DialogPage::Done);
}

}  // namespace corvane
