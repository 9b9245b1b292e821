#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flows/dialog_events.h"
#include "flows/dialog_view.h"
#include "flows/options_page.h"
#include "flows/shell_runner.h"
#include "flows/ui_loop.h"
#include "flows/update_actions.h"
#include "platform/parent_window.h"
#include "platform/shell_execute.h"
#include "settings/settings_file.h"

namespace corvane {

struct ButtonPlan;
struct CheckOutcome;
struct RunContext;
class TLocalizer;

// The one owner of the windows' state and rules: which page shows with which picture and
// text, what the buttons say and do, what a link does, when and how the dialog closes, and
// what the options page takes over. The run drives it (windows shown and hidden, pages
// switched, titles), the flows write their texts through it, and the windows report to it
// through DialogEvents. Everything here runs on the windows' thread.
class DialogPresenter final : public DialogEvents {
  public:
    // The update check; the program's is GetUpdateInfo, with the windows kept alive while it
    // fetches.
    using UpdateCheck = std::function<CheckOutcome(RunContext&)>;

    struct Services {
        UpdateCheck check;
        // Unset: the program's (ProgramShellRunner).
        ShellRunner shell;
        // The locale's decimal separator for the size texts; unset: the user's.
        std::optional<std::string> decimalSeparator;
    };

    // Syncs the view to a dialog just made: options page active, only the close button
    // shown, the download button the default one.
    DialogPresenter(RunContext& context, DialogView& view, UiLoop& loop, Services services = {});
    ~DialogPresenter() override;
    DialogPresenter(const DialogPresenter&) = delete;
    DialogPresenter& operator=(const DialogPresenter&) = delete;

    // Set once the download and integration flows exist; without them their button and link
    // do nothing.
    void SetUpdateActions(UpdateActions* actions);
    // The run's steps.
    // Before the dialog is first shown: the options page and the folder browser's status.
    void PrepareDialog();
    void SetTitle(const std::string& title);
    const std::string& Title() const { return title_; }
    // The user's decimal separator, as the size texts use it.
    const std::string& DecimalSeparator() const { return decimalSeparator_; }
    void ShowMainWindow();
    // 0: the program's own icon.
    void SetApplicationIcon(std::uintptr_t nativeIcon);
    void ShowDialog();
    void HideDialog();
    bool DialogVisible() const { return dialogVisible_; }
    bool DialogClosed() const { return dialogClosed_; }
    // Over the installer's window: owned by it, and centred on its rectangle when that is
    // known.
    void PlaceDialogOverParent(NativeWindow parent, const std::optional<WindowRect>& parentRect);
    void PlayDefaultSound();
    // The launcher's progress window with its status and hint.
    void ShowProgressWindow();
    void HideProgressWindow();
    // The run ends: every animation stops.
    void StopAnimations();
    // The update check of the run's start, through the check of the services, and what it
    // found shown; the pages are the run's to switch.
    void RunUpdateCheck();
    // Hands a request to the shell; a refusal has been shown in a box when this returns false.
    bool RunShell(const ShellExecuteRequest& request);

    // Pages, texts and buttons, for the run and the flows.
    // Switches the dialog to a page and sets its picture, its text and the buttons. A
    // switch to the active page does nothing.
    void ShowPage(DialogPage page);
    DialogPage ActivePage() const { return activePage_; }
    // The page that was active before the last switch.
    DialogPage PreviousPage() const { return previousPage_; }
    void SetLabelText(DialogLabel label, const std::string& text);
    void SetButtonCaption(DialogButton button, const std::string& caption);
    void SetButtonVisible(DialogButton button, bool visible);
    void SetButtonEnabled(DialogButton button, bool enabled);
    // A disabled dialog takes no input; a press or a link that reaches us meanwhile is none.
    void SetDialogEnabled(bool enabled);
    // While the installer runs, the .torrent file is handed over or the update is copied into
    // the repack's folder, the dialog may not close: its close button is disabled meanwhile.
    void SetDialogBusy(bool busy);
    bool DialogBusy() const { return dialogBusy_; }
    // Between the steps of work on the windows' thread: what the windows have waiting.
    void HandlePendingEvents();
    // The shapes of message box the program uses, so that no flow assembles one by hand.
    void ShowWarning(const std::string& text, BoxOwner owner);
    void ShowError(const std::string& text, const std::string& caption, BoxOwner owner);
    void ShowInformation(const std::string& text, const std::string& caption, BoxOwner owner);
    // Without an icon: what a parser script says, and a failure of the run itself.
    void ShowNotice(const std::string& text, const std::string& caption, BoxOwner owner);
    // Yes/No with a question icon; defaultNo makes No the default answer. True: Yes.
    bool AskYesNo(const std::string& text, const std::string& caption, bool defaultNo,
                  BoxOwner owner);
    // Yes/No/Cancel with a question icon, Yes the default answer.
    MessageAnswer AskYesNoCancel(const std::string& text, const std::string& caption,
                                 BoxOwner owner);
    std::optional<std::filesystem::path> BrowseForFolder(const std::filesystem::path& startFolder);
    // Closes the dialog as the program asks it (the close button, the .torrent delivery):
    // the same closing as the close box; nothing while the dialog may not close.
    void CloseDialog();

    // The options page's mirror list, as the check fills it.
    void SetMirrorList(const std::vector<std::string>& names, int markedIndex);
    void SetMirrorGroupVisible(bool visible);
    // The index in PatchLinks of the link to download from: the marked mirror, or the first
    // link when none is marked; nothing without links.
    std::optional<std::size_t> ChosenLink();

    // An error that escaped a handler of the windows' events: they keep it and end the run
    // (the running worker cancelled, ExitRequested set), and the run throws it here, on its
    // way out of the wait, into its own error handler.
    void ThrowEventFailure();

    // What the windows report. Nothing escapes them: see ThrowEventFailure.
    void OnButtonPressed(DialogButton button) override;
    void OnLinkClicked(const std::string& target) override;
    [[nodiscard]] bool OnDialogCloseAsked() override;
    void OnProgressSkip() override;
    void OnMainWindowClose() override;
    void OnProxyToggled(bool checked) override;
    void OnIgnoredListReset() override;
    void OnClearUpdatesFolder() override;
    void OnOptionsEdited(const OptionsValues& values) override;

  private:
    struct ButtonShown {
        std::string caption;
        bool visible = true;
        bool enabled = true;
        bool isDefault = false;
    };
    struct PendingPress {
        DialogButton button;
        DialogPage page;
    };

    // A box with only an OK button.
    void ShowOkBox(MessageIcon icon, const std::string& text, const std::string& caption,
                   BoxOwner owner);
    ButtonShown& Button(DialogButton button);
    void SetDefaultButton(std::optional<DialogButton> button);
    void FillPage(DialogPage page);
    void SetButtonsAfterSwitch(DialogPage page);
    void FirePendingPress();

    void Press(DialogButton button);
    void PressDownload();
    void PressCancelOk();
    void LeaveOptionsPage();
    // Shows the checking page, runs the check and shows the update page.
    void RepeatCheck();
    // What the check found, on the update and error pages, the options page's mirror list,
    // the title and the buttons.
    void ApplyCheckOutcome(const CheckOutcome& outcome);
    void ApplyButtonChanges(const ButtonPlan& plan);
    void ClearIgnoredListAndCheck();
    // Runs a flow unless one runs already: a second press while a flow waits is no press.
    void RunFlow(const std::function<void()>& flow);

    bool RunClosing();
    bool AskIgnoreUpdate();
    static std::optional<std::filesystem::path> SettingsFile(
        const std::filesystem::path& folder,
        std::filesystem::path (*fileIn)(const std::filesystem::path&));
    void SaveIgnoredList();
    void ShowWriteErrors(const SettingsWriteResult& result);
    void CloseProgressWindow();
    // Runs an event's handler; what it throws is kept for the run and ends it.
    void Guarded(const std::function<void()>& handler);
    // The dialog's own controls reach the core only while it is open and not disabled (a
    // copy in progress disables it); a press or a click otherwise is no act of the user's.
    bool TakesInput() const { return !dialogClosed_ && dialogEnabled_; }
    // What waited for the flow that ran meanwhile: the closing's temporary files, and the
    // check that leaving the options page asked for.
    void AfterFlow();

    RunContext& context_;
    DialogView& view_;
    UiLoop& loop_;
    Services services_;
    std::string decimalSeparator_;
    UpdateActions* actions_ = nullptr;
    OptionsPage options_;

    std::string title_;
    DialogPage activePage_ = DialogPage::Options;
    DialogPage previousPage_ = DialogPage::Checking;
    std::array<ButtonShown, 3> buttons_;
    int switchDepth_ = 0;
    std::optional<PendingPress> pendingPress_;
    bool flowRunning_ = false;
    // The closing came while a flow's worker may still write its temporary file.
    bool tempFilesAfterFlow_ = false;
    // Leaving the options page asked for a check while a flow was still running.
    bool checkAfterFlow_ = false;
    bool dialogEnabled_ = true;
    bool dialogBusy_ = false;
    std::exception_ptr eventFailure_;
    bool closing_ = false;
    bool dialogVisible_ = false;
    bool dialogClosed_ = false;
    bool progressVisible_ = false;
    bool progressClosed_ = false;
};

// The done page: the success line, the integration link when the update carries
// integration data, and the rollback note.
std::string DonePageText(const TLocalizer& texts, bool hasIntegrateInfo);

}  // namespace corvane
