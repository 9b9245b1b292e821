/*
 * Puts the update into a repack folder the user settles on and tells how it went.
 * IntegrateIntoRepack asks the source for a setup path, turns it into a folder through a question
 * or the folder browser, and hands that folder with the run's paths to IntegrateUpdate. Cancelling
 * the question or the browser ends the flow before the dialog is made busy. The result then
 * becomes one box, or none for a failure without a kind.
 */
#include "flows/integrate_flow.h"

#include <string>
#include <system_error>

#include "flows/dialog_presenter.h"
#include "flows/run_context.h"
#include "flows/threading/scope_exit.h"
#include "install/integrate_update.h"
#include "platform/host_path.h"
#include "startup/installed_game.h"
#include "text/path_text.h"
#include "text/string_utils.h"
#include "text/text_format.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// The folder the user settles on; nothing when the question or the browser was cancelled.
std::optional<fs::path> ChooseSetupFolder(const TLocalizer& texts, DialogPresenter& presenter,
                                          const std::optional<fs::path>& setupPath) {
    // With an error code, is_regular_file answers false for a path it cannot examine instead of
    // throwing, so a stale setup path leads to the browser.
    std::error_code ec;
    if (setupPath && !setupPath->empty() && fs::is_regular_file(*setupPath, ec)) {
        const fs::path offered = OfferedSetupFolder(*setupPath);
        const MessageAnswer answer = presenter.AskYesNoCancel(
            FormatText(texts.IntegrateFoudSetupPath, {PathToUtf8(offered)}),
            texts.IntegrateFoudSetupPathCaption, BoxOwner::Dialog);
        if (answer == MessageAnswer::Yes) {
            return offered;
        }
        // No goes on to the browser; Cancel, or any other answer, ends the flow.
        if (answer != MessageAnswer::No) {
            return std::nullopt;
        }
    }
    return presenter.BrowseForFolder(BrowseStartFolder(setupPath));
}

void ReportOutcome(const TLocalizer& texts, DialogPresenter& presenter,
                   const IntegrationResult& result) {
    if (result.ok) {
        presenter.ShowInformation(texts.IntegrateDone, texts.IntegrateDoneCapt, BoxOwner::Dialog);
        return;
    }
    // Each kind must set the pattern or return, since it is dereferenced after the switch; a new
    // kind without a case would arrive there with a null pointer.
    const std::string* pattern = nullptr;
    switch (result.errorKind) {
        case IntegrationErrorKind::FilesMissing:
            pattern = &texts.IntReqFilesNotFound;
            break;
        case IntegrationErrorKind::CopyFailed:
            pattern = &texts.IntegrateCopyFail;
            break;
        case IntegrationErrorKind::None:
            return;  // a failure after the copy is not worth a box of its own
    }
    presenter.ShowWarning(FormatText(*pattern, {result.error}), BoxOwner::Dialog);
}

}  // namespace

// The source holds a reference to the run, so the context must outlive it.
SetupPathSource InstalledSetupPath(const RunContext& context) {
    return [&context]() -> std::optional<fs::path> {
        const std::string setupPath = InstalledGame(context.Config.GameGUID).SetupPath();
        if (setupPath.empty()) {
            return std::nullopt;
        }
        return WindowsPathToHostPath(setupPath);
    };
}

fs::path OfferedSetupFolder(const fs::path& setupPath) {
    fs::path folder = setupPath.parent_path();
    // One level at most is dropped: Repack/dvd1/setup.exe gives Repack, while
    // Repack/Disc/setup.exe gives Repack/Disc.
    if (AsciiUpper(PathToUtf8(folder.filename())) == "DVD1") {
        folder = folder.parent_path();
    }
    return folder;
}

fs::path BrowseStartFolder(const std::optional<fs::path>& setupPath) {
    std::error_code ec;
    if (setupPath && !setupPath->empty()) {
        fs::path offered = OfferedSetupFolder(*setupPath);
        // Only the folder has to exist here, so the browser can open beside a setup program that
        // is itself gone.
        if (fs::is_directory(offered, ec)) {
            return offered;
        }
    }
    if (auto drive = WindowsPathToHostPath("C:\\"); drive && fs::is_directory(*drive, ec)) {
        return *drive;
    }
    return {};
}

void IntegrateIntoRepack(RunContext& context, DialogPresenter& presenter,
                         const SetupPathSource& setupPath) {
    const TLocalizer& texts = context.Texts();
    // An empty source counts as no setup path: the browser opens without a question.
    const std::optional<fs::path> folder =
        ChooseSetupFolder(texts, presenter, setupPath ? setupPath() : std::nullopt);
    if (!folder) {
        return;
    }

    IntegrationRequest request;
    request.setupDir = *folder;
    request.PatchFilePath = context.PatchFilePath;
    request.UpdatesDir = context.Config.UpdatesDir;
    request.unknownErrorText = texts.UnkSetupErrorMsg;
    // During a copy the dialog takes no input, and between the copied blocks the windows
    // handle what waits for them (they repaint; the close box is refused meanwhile).
    request.copyUi.setDialogEnabled = [&presenter](bool enabled) {
        presenter.SetDialogEnabled(enabled);
    };
    request.copyUi.dispatchEvents = [&presenter] { presenter.HandlePendingEvents(); };
    IntegrationResult result;
    {
        // The inner block ends the busy state before the outcome box opens, and also when
        // IntegrateUpdate throws.
        presenter.SetDialogBusy(true);
        const ScopeExit idle([&] { presenter.SetDialogBusy(false); });
        result = IntegrateUpdate(request, context.Info);
    }
    ReportOutcome(texts, presenter, result);
}

}  // namespace corvane
