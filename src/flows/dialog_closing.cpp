// How the windows close: the dialog with its questions and its clean-up, the progress
// window, and the hidden main window that passes a close on.
#include "flows/dialog_presenter.h"
#include "flows/run_context.h"
#include "flows/threading/scoped_flag.h"
#include "install/updates_folder.h"
#include "settings/game_settings.h"
#include "settings/ignored_versions.h"
#include "settings/proxy_settings.h"

namespace corvane {

bool DialogPresenter::OnDialogCloseAsked() {
    // A closing that failed lets the window go: the run ends with the failure anyway.
    bool closes = true;
    Guarded([this, &closes] { closes = RunClosing(); });
    return closes;
}

void DialogPresenter::CloseDialog() {
    if (dialogClosed_) {
        return;
    }
    if (RunClosing()) {
        view_.CloseDialog();
    }
}

bool DialogPresenter::RunClosing() {
    if (dialogClosed_) {
        return true;
    }
    // While the installer runs or the .torrent file is handed over, and while a closing
    // already asks its questions, the dialog stays.
    if (dialogBusy_ || closing_) {
        return false;
    }
    const ScopedFlag closing(closing_);
    const UpdateInfo& info = context_.Info;
    const bool available = context_.UpdateState == UpdateStateKind::Available;
    if (context_.Config.Mode == RunMode::SETUP && !info.Critical && available) {
        HideDialog();
        if (AskIgnoreUpdate()) {
            if (const auto file = SettingsFile(context_.Config.GameDataDir, GameSettingsPath)) {
                ShowWriteErrors(WriteSkipWindow(*file, 1));
                ShowWriteErrors(WriteUpdateVersion(*file, info.Version));
            }
        }
    }
    if (activePage_ == DialogPage::Information && available && info.AllowIgnore) {
        if (AskIgnoreUpdate()) {
            context_.IgnoredVersions.Add(info.Version);
            SaveIgnoredList();
        }
    }
    if (const auto file = SettingsFile(context_.Config.AppDataDir, UpdaterSettingsPath)) {
        ShowWriteErrors(SaveProxySettings(*file, context_.Proxy));
    }
    view_.StopDialogAnimations();
    context_.ExitRequested = true;
    // A worker still running is not waited for: its request ends, and nothing of it is used.
    CancelRunningWorker(context_);
    if (flowRunning_) {
        // The flow's worker may still hold its temporary file open (which keeps it from
        // being deleted on Windows): the files go once the flow has waited for its end.
        tempFilesAfterFlow_ = true;
    } else {
        DeleteTempFiles(context_.Config.UpdatesDir);
    }
    dialogClosed_ = true;
    dialogVisible_ = false;
    pendingPress_.reset();
    return true;
}

bool DialogPresenter::AskIgnoreUpdate() {
    const TLocalizer& texts = context_.Texts();
    return AskYesNo(texts.IgnoreMsgText, texts.IgnoreMsgCaption, true, BoxOwner::Dialog);
}

std::optional<std::filesystem::path> DialogPresenter::SettingsFile(
    const std::filesystem::path& folder,
    std::filesystem::path (*fileIn)(const std::filesystem::path&)) {
    // A run that never made its folders has no settings to write, and must not write them
    // into whatever the current folder is.
    if (folder.empty()) {
        return std::nullopt;
    }
    return fileIn(folder);
}

void DialogPresenter::SaveIgnoredList() {
    if (const auto file = SettingsFile(context_.Config.GameDataDir, GameSettingsPath)) {
        ShowWriteErrors(SaveIgnoredVersions(context_.IgnoredVersions, *file));
    }
}

void DialogPresenter::ShowWriteErrors(const SettingsWriteResult& result) {
    for (const std::string& error : result.errors) {
        ShowError(error, "", BoxOwner::MainWindow);
    }
}

void DialogPresenter::OnProgressSkip() {
    Guarded([this] {
        if (progressVisible_) {
            CloseProgressWindow();
        }
    });
}

void DialogPresenter::CloseProgressWindow() {
    view_.CloseProgress();
    progressVisible_ = false;
    progressClosed_ = true;
    context_.ExitRequested = true;
    // The check's worker is not waited for; its request ends here.
    CancelRunningWorker(context_);
}

void DialogPresenter::OnMainWindowClose() {
    Guarded([this] {
        if (dialogVisible_) {
            CloseDialog();
        } else if (progressVisible_) {
            CloseProgressWindow();
        } else {
            context_.ExitRequested = true;
        }
    });
}

}  // namespace corvane
