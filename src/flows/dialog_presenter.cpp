/*
 * Drives the update dialog and the progress window: it takes the windows' events, decides whether
 * they count, and pushes pages, texts and button states to the view. A page switch goes through
 * ShowPage, which fills the page, applies the plan of PlanButtons and may leave a press to be
 * fired later. Long work runs inside RunFlow, one flow at a time, and AfterFlow does what had to
 * wait for its end. Event handlers run inside Guarded, which keeps an exception until
 * ThrowEventFailure rethrows it.
 */
#include "flows/dialog_presenter.h"

#include <utility>

#include "flows/button_rules.h"
#include "flows/dialog_placement.h"
#include "flows/get_update_info.h"
#include "flows/run_context.h"
#include "flows/threading/scoped_flag.h"
#include "flows/update_file_checks.h"
#include "install/run_and_wait.h"
#include "install/shell_run.h"
#include "install/updates_folder.h"
#include "platform/locale_info.h"
#include "settings/ignored_versions.h"
#include "text/byte_size.h"
#include "text/path_text.h"
#include "text/string_utils.h"

namespace corvane {
namespace {

constexpr std::string_view kCommandPrefix = "wnd:";

// Counts page switches in progress for as long as it lives. A count rather than a flag, because a
// switch to the update page can switch on to the error page from inside: the inner end brings 2
// back to 1, and FirePendingPress still holds the press until the outer switch is over.
class DepthScope {
  public:
    explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
    ~DepthScope() { --depth_; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

  private:
    int& depth_;
};

// The link targets the shell may open: addresses of the web and of mail, and magnet links,
// which the user's torrent program takes. A target is text of a document or of a mirror,
// and through the shell any other text could start a program on this machine.
bool IsOpenableAddress(std::string_view target) {
    for (const std::string_view scheme : {"http://", "https://", "ftp://", "mailto:", "magnet:"}) {
        if (StartsWithIgnoreCase(target, scheme) && target.size() > scheme.size()) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string DonePageText(const TLocalizer& texts, bool hasIntegrateInfo) {
    std::string text = texts.UpdateSuccess;
    if (hasIntegrateInfo) {
        text += "<br><br>" + texts.text_UpdateIntegrate;
    }
    return text + "<br><br>" + texts.RollbackNoteText;
}

// options_ is given decimalSeparator_, which in turn reads services_, so the class must declare
// the three members in that order: members are initialised in the order of their declaration.
DialogPresenter::DialogPresenter(RunContext& context, DialogView& view, UiLoop& loop,
                                 Services services)
    : context_(context),
      view_(view),
      loop_(loop),
      services_(std::move(services)),
      decimalSeparator_(services_.decimalSeparator.value_or(LocaleDecimalSeparator())),
      options_(context, view, decimalSeparator_) {
    // The default check waits through the loop, so the windows keep handling events while a worker
    // fetches, and the worker's end can wake that wait. The callbacks hold this object's pointer,
    // so it must outlive a running check.
    if (!services_.check) {
        services_.check = [this](RunContext& run) {
            const KeepAliveWait keepAlive{
                [this](const std::function<bool()>& done) { loop_.WaitUntil(done); },
                [this] { loop_.Wake(); }};
            return GetUpdateInfo(run, keepAlive);
        };
    }
    if (!services_.shell) {
        services_.shell = ProgramShellRunner(context_);
    }
    view_.AttachEvents(this);
    // The pictures that never change; the update page's is chosen when it shows.
    view_.SetPicture(DialogPage::Checking, PagePicture::Animation);
    view_.SetPicture(DialogPage::Information, PagePicture::Information);
    view_.SetPicture(DialogPage::Progress, PagePicture::Animation);
    view_.SetPicture(DialogPage::Error, PagePicture::Error);
    view_.SetPicture(DialogPage::Done, PagePicture::Information);
    view_.SetPicture(DialogPage::Options, PagePicture::Settings);
    view_.ShowPage(activePage_);
    Button(DialogButton::Download).visible = false;
    Button(DialogButton::Download).isDefault = true;
    Button(DialogButton::Options).visible = false;
    // The setters further down send only differences from buttons_, so the starting state is
    // pushed here once without comparing. Otherwise a view that starts with other values would
    // stay out of step until a value changed.
    for (const DialogButton button :
         {DialogButton::Download, DialogButton::CancelOk, DialogButton::Options}) {
        const ButtonShown& shown = Button(button);
        view_.SetButtonVisible(button, shown.visible);
        view_.SetButtonEnabled(button, shown.enabled);
        view_.SetButtonDefault(button, shown.isDefault);
    }
}

DialogPresenter::~DialogPresenter() {
    // The constructor gave the view a plain pointer to this object; it is taken back so that no
    // later event goes to a destroyed presenter.
    view_.AttachEvents(nullptr);
}

DialogPresenter::ButtonShown& DialogPresenter::Button(DialogButton button) {
    // The enumerator's value is the index, so buttons_ must have a place for each DialogButton
    // value.
    return buttons_[static_cast<std::size_t>(button)];
}

void DialogPresenter::SetUpdateActions(UpdateActions* actions) {
    // Borrowed, not owned. While it is null, the download button and the integrate link do
    // nothing.
    actions_ = actions;
}

void DialogPresenter::PrepareDialog() {
    options_.Prepare();
    view_.SetFolderBrowserStatus(context_.Texts().IntegrateBrowse);
}

void DialogPresenter::SetTitle(const std::string& title) {
    // Kept as well as shown, because LeaveOptionsPage uses it as the caption of the proxy error
    // box.
    title_ = title;
    view_.SetTitle(title);
}

void DialogPresenter::ShowMainWindow() {
    view_.ShowMainWindow();
}

void DialogPresenter::SetApplicationIcon(std::uintptr_t nativeIcon) {
    view_.SetApplicationIcon(nativeIcon);
}

void DialogPresenter::ShowDialog() {
    if (dialogClosed_) {
        return;
    }
    view_.ShowDialog();
    // Must be set before the next call: FirePendingPress holds a press back while the dialog is
    // hidden, and this is where a press planned before the dialog showed gets its chance.
    dialogVisible_ = true;
    FirePendingPress();
}

void DialogPresenter::HideDialog() {
    view_.HideDialog();
    dialogVisible_ = false;
}

void DialogPresenter::PlaceDialogOverParent(NativeWindow parent,
                                            const std::optional<WindowRect>& parentRect) {
    std::optional<ScreenPoint> topLeft;
    if (parentRect) {
        // For a parent from 100 to 900 across and a dialog 300 wide, the left edge becomes 100 +
        // (800 - 300) / 2 = 350. Without a rectangle topLeft stays empty and the view gets no
        // position.
        topLeft = CentredOver(*parentRect, view_.DialogSize());
    }
    view_.PlaceDialogOver(parent, topLeft);
}

void DialogPresenter::PlayDefaultSound() {
    view_.PlayDefaultSound();
}

void DialogPresenter::ShowProgressWindow() {
    // A progress window that was skipped or closed does not come back, however late this call
    // arrives.
    if (progressClosed_) {
        return;
    }
    const TLocalizer& texts = context_.Texts();
    view_.SetProgressStatus(texts.LauncherModeLblText);
    view_.SetProgressHint(texts.LauncherModeWndHint);
    view_.ShowProgress();
    progressVisible_ = true;
}

void DialogPresenter::HideProgressWindow() {
    if (progressVisible_) {
        // Hiding leaves progressClosed_ alone, so ShowProgressWindow can bring the window back;
        // StopAnimations and CloseProgressWindow end it for good.
        view_.HideProgress();
        progressVisible_ = false;
    }
}

void DialogPresenter::StopAnimations() {
    view_.StopDialogAnimations();
    if (!progressClosed_) {
        view_.CloseProgress();
        progressVisible_ = false;
        progressClosed_ = true;
    }
}

void DialogPresenter::ShowPage(DialogPage page) {
    // A switch to the page already showing does nothing at all: neither its texts nor its buttons
    // are set again. Callers that want them refreshed must go through another page first, as
    // RepeatCheck does.
    if (page == activePage_) {
        return;
    }
    {
        const DepthScope depth(switchDepth_);
        // A press planned for an earlier page dies with that page; the plan for the new page may
        // set another one below.
        pendingPress_.reset();
        previousPage_ = activePage_;
        activePage_ = page;
        view_.ShowPage(page);
        FillPage(page);
        SetButtonsAfterSwitch(page);
    }
    // Comes after the scope has ended, since a switch depth above 0 would hold the press back. In
    // a nested switch the outer one still counts, so this call does nothing and the outer call
    // fires the press.
    FirePendingPress();
}

void DialogPresenter::FillPage(DialogPage page) {
    const TLocalizer& texts = context_.Texts();
    switch (page) {
        case DialogPage::Checking:
            view_.SetLabelText(DialogLabel::Checking, texts.FormConnectLabel);
            break;
        case DialogPage::Information:
            view_.SetPicture(
                page, context_.Info.Critical && context_.UpdateState == UpdateStateKind::Available
                          ? PagePicture::Exclamation
                          : PagePicture::Information);
            break;
        case DialogPage::Error:
            view_.SetLabelText(DialogLabel::Error, context_.ErrorPageText);
            break;
        case DialogPage::Done:
            view_.SetLabelText(DialogLabel::Done,
                               DonePageText(texts, context_.Info.HasIntegrateInfo));
            break;
        case DialogPage::Progress:
        case DialogPage::Options:
            break;
    }
}

void DialogPresenter::SetButtonsAfterSwitch(DialogPage page) {
    const UpdateInfo& info = context_.Info;
    // UpdateFileNameUsable is asked only for the update page with an available update; elsewhere
    // the file counts as usable. The visibility of the download button is read before
    // ApplyButtonChanges touches it, because the rules want the state from before the switch.
    const ButtonRuleInputs inputs{
        .page = page,
        .mode = context_.Config.Mode,
        .state = context_.UpdateState,
        .expired = context_.Config.Expired,
        .info = &info,
        .patchSizeText = FormatByteSize(info.PatchSize, context_.Config.Lang, decimalSeparator_),
        .patchFileUsable = page != DialogPage::Information ||
                           context_.UpdateState != UpdateStateKind::Available ||
                           UpdateFileNameUsable(context_),
        .downloadVisible = Button(DialogButton::Download).visible};
    const ButtonPlan plan = PlanButtons(inputs, context_.Texts());
    if (plan.enterOptions) {
        options_.Enter();
    }
    ApplyButtonChanges(plan);
    if (plan.showErrorPage) {
        // Runs a whole switch inside this one: previousPage_ becomes the page just entered, and
        // the error page's own plan sets the default button and any automatic press. The rest of
        // the outer plan must therefore not be applied over it.
        ShowPage(DialogPage::Error);
        return;
    }
    SetDefaultButton(plan.defaultButton);
    if (plan.autoPress) {
        // Only noted, together with its page, because the switch is still in progress; ShowPage
        // fires it at its end, or RunFlow or ShowDialog later.
        pendingPress_ = PendingPress{*plan.autoPress, page};
    }
}

// An empty caption or visibility in the plan leaves that part of the button as it is.
// RunUpdateCheck and ApplyCheckOutcome also use this outside a switch, and then only captions and
// visibility are taken from the plan.
void DialogPresenter::ApplyButtonChanges(const ButtonPlan& plan) {
    for (const DialogButton button :
         {DialogButton::Options, DialogButton::CancelOk, DialogButton::Download}) {
        const ButtonChange& change = plan[button];
        if (change.caption) {
            SetButtonCaption(button, *change.caption);
        }
        if (change.visible) {
            SetButtonVisible(button, *change.visible);
        }
    }
}

void DialogPresenter::FirePendingPress() {
    if (!pendingPress_ || switchDepth_ > 0 || flowRunning_) {
        return;  // kept for the end of the switch or the flow
    }
    if (!dialogVisible_ || dialogClosed_ || context_.ExitRequested.load()) {
        return;  // kept until the dialog shows
    }
    const PendingPress press = *pendingPress_;
    // Cleared before it is acted on, because the press may start a flow or switch pages, and both
    // can come back here or plan a new press that must survive. A press whose page is no longer
    // active is dropped.
    pendingPress_.reset();
    if (press.page == activePage_) {
        OnButtonPressed(press.button);
    }
}

void DialogPresenter::SetLabelText(DialogLabel label, const std::string& text) {
    view_.SetLabelText(label, text);
}

void DialogPresenter::SetButtonCaption(DialogButton button, const std::string& caption) {
    // As in the two setters after it, buttons_ holds what the view was last told, and only a
    // change is sent on. A caption, visibility or enabled state pushed to the view by another way
    // would make later comparisons wrong.
    ButtonShown& shown = Button(button);
    if (shown.caption != caption) {
        shown.caption = caption;
        view_.SetButtonCaption(button, caption);
    }
}

void DialogPresenter::SetButtonVisible(DialogButton button, bool visible) {
    ButtonShown& shown = Button(button);
    if (shown.visible != visible) {
        shown.visible = visible;
        view_.SetButtonVisible(button, visible);
    }
}

void DialogPresenter::SetButtonEnabled(DialogButton button, bool enabled) {
    ButtonShown& shown = Button(button);
    if (shown.enabled != enabled) {
        shown.enabled = enabled;
        view_.SetButtonEnabled(button, enabled);
    }
}

void DialogPresenter::SetDefaultButton(std::optional<DialogButton> button) {
    // One default at most, so that Enter always means one button.
    for (const DialogButton other :
         {DialogButton::Download, DialogButton::CancelOk, DialogButton::Options}) {
        ButtonShown& shown = Button(other);
        // An empty button equals none of the three, so passing nothing takes the default away from
        // whichever button had it.
        const bool isDefault = other == button;
        if (shown.isDefault != isDefault) {
            shown.isDefault = isDefault;
            view_.SetButtonDefault(other, isDefault);
        }
    }
}

// Works in two places: the close button is disabled, and RunClosing refuses to close while
// dialogBusy_ is set, which also covers the close box.
void DialogPresenter::SetDialogBusy(bool busy) {
    SetButtonEnabled(DialogButton::CancelOk, !busy);
    dialogBusy_ = busy;
}

void DialogPresenter::SetDialogEnabled(bool enabled) {
    if (dialogEnabled_ != enabled) {
        dialogEnabled_ = enabled;
        view_.SetDialogEnabled(enabled);
    }
}

void DialogPresenter::HandlePendingEvents() {
    loop_.HandlePendingEvents();
}

void DialogPresenter::ShowOkBox(MessageIcon icon, const std::string& text,
                                const std::string& caption, BoxOwner owner) {
    view_.ShowMessage({text, caption, icon, MessageButtons::Ok, MessageAnswer::Ok}, owner);
}

void DialogPresenter::ShowWarning(const std::string& text, BoxOwner owner) {
    ShowOkBox(MessageIcon::Warning, text, "", owner);
}

void DialogPresenter::ShowError(const std::string& text, const std::string& caption,
                                BoxOwner owner) {
    ShowOkBox(MessageIcon::Error, text, caption, owner);
}

void DialogPresenter::ShowInformation(const std::string& text, const std::string& caption,
                                      BoxOwner owner) {
    ShowOkBox(MessageIcon::Information, text, caption, owner);
}

void DialogPresenter::ShowNotice(const std::string& text, const std::string& caption,
                                 BoxOwner owner) {
    ShowOkBox(MessageIcon::None, text, caption, owner);
}

bool DialogPresenter::AskYesNo(const std::string& text, const std::string& caption, bool defaultNo,
                               BoxOwner owner) {
    return view_.ShowMessage({text, caption, MessageIcon::Question, MessageButtons::YesNo,
                              defaultNo ? MessageAnswer::No : MessageAnswer::Yes},
                             owner) == MessageAnswer::Yes;
}

MessageAnswer DialogPresenter::AskYesNoCancel(const std::string& text, const std::string& caption,
                                              BoxOwner owner) {
    return view_.ShowMessage(
        {text, caption, MessageIcon::Question, MessageButtons::YesNoCancel, MessageAnswer::Yes},
        owner);
}

std::optional<std::filesystem::path> DialogPresenter::BrowseForFolder(
    const std::filesystem::path& startFolder) {
    return view_.BrowseForFolder(startFolder);
}

void DialogPresenter::SetMirrorList(const std::vector<std::string>& names, int markedIndex) {
    options_.SetMirrors(names, markedIndex);
}

void DialogPresenter::SetMirrorGroupVisible(bool visible) {
    options_.SetMirrorGroupVisible(visible);
}

std::optional<std::size_t> DialogPresenter::ChosenLink() {
    const std::size_t count = context_.Info.PatchLinks.size();
    if (count == 0) {
        return std::nullopt;
    }
    const int marked = options_.MarkedMirror();
    // The sign is tested before the cast, since -1 as an unsigned number would be huge. With three
    // links, mark 1 gives link 1, while -1 or 5 falls back to link 0; with no links the result is
    // empty.
    if (marked >= 0 && static_cast<std::size_t>(marked) < count) {
        return static_cast<std::size_t>(marked);
    }
    return 0;
}

void DialogPresenter::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        // The windows' event loop is no place for an exception: the run shows it instead.
        if (!eventFailure_) {
            // The first failure is kept; one that follows before ThrowEventFailure has run is
            // dropped.
            eventFailure_ = std::current_exception();
        }
        context_.ExitRequested = true;
        CancelRunningWorker(context_);
        // Last of the three steps, so that a wait that wakes up finds the exit already requested
        // and the worker already told to cancel.
        loop_.Wake();
    }
}

void DialogPresenter::ThrowEventFailure() {
    if (eventFailure_) {
        // The stored failure is emptied before it is thrown, so a second call throws nothing.
        std::rethrow_exception(std::exchange(eventFailure_, nullptr));
    }
}

void DialogPresenter::OnButtonPressed(DialogButton button) {
    Guarded([this, button] {
        // Judged by the remembered button state, not by asking the view. Automatic presses from
        // FirePendingPress come through here too and must pass the same tests.
        const ButtonShown& shown = Button(button);
        // A press that reaches us after its button went away or was disabled is no press.
        if (!TakesInput() || !shown.visible || !shown.enabled) {
            return;
        }
        Press(button);
    });
}

void DialogPresenter::Press(DialogButton button) {
    switch (button) {
        case DialogButton::Download:
            PressDownload();
            break;
        case DialogButton::CancelOk:
            PressCancelOk();
            break;
        case DialogButton::Options:
            if (activePage_ == DialogPage::Options) {
                LeaveOptionsPage();
            } else {
                ShowPage(DialogPage::Options);
            }
            break;
    }
}

// The same button has two meanings, chosen by the update state: with an update available it
// installs, after a failed check it repeats the check. In other states, and on pages other than
// these two, the press is ignored.
void DialogPresenter::PressDownload() {
    if (activePage_ != DialogPage::Information && activePage_ != DialogPage::Error) {
        return;
    }
    if (context_.UpdateState == UpdateStateKind::Available) {
        if (actions_ != nullptr) {
            RunFlow([this] { actions_->DownloadAndInstall(); });
        }
    } else if (context_.UpdateState == UpdateStateKind::Error) {
        RunFlow([this] { RepeatCheck(); });
    }
}

void DialogPresenter::PressCancelOk() {
    const RunMode mode = context_.Config.Mode;
    switch (activePage_) {
        case DialogPage::Progress:
            // Set before the worker is cancelled, so the flag already stands when the worker's end
            // is noticed.
            context_.DownloadCancelled = true;
            CancelRunningWorker(context_);
            if (!context_.Info.ForceUpdate) {
                // ShowPage takes its page by value and has to: it overwrites previousPage_ before
                // it uses the page. A forced update has no page to go back to, so there a cancel
                // falls through to closing the dialog.
                ShowPage(previousPage_);
                return;
            }
            break;
        case DialogPage::Done:
            // Outside setup mode, and if the update allows it, the program is started again with
            // its restart command line before this dialog closes. A failed start shows a warning,
            // and the dialog closes all the same.
            if (mode != RunMode::SETUP && context_.Info.AllowRecheckAfterUpdate) {
                ShellExecuteRequest restart;
                restart.fileName = PathToUtf8(context_.Config.ExePath);
                restart.parameters = context_.Config.RestartCmdLine;
                RunShell(restart);
            }
            break;
        default:
            break;
    }
    CloseDialog();
}

void DialogPresenter::LeaveOptionsPage() {
    // A proxy error keeps the user on the options page: nothing is saved and no page is switched
    // until the values are accepted.
    if (const auto error = options_.TakeOverProxy()) {
        ShowError(*error, title_, BoxOwner::Dialog);
        return;
    }
    if (context_.IgnoredListChanged) {
        SaveIgnoredList();
        // Coming from another page, only the list is saved. IgnoredListChanged stays set, so the
        // check is still owed when the options page is later left towards the update page.
        if (previousPage_ == DialogPage::Information) {
            if (!flowRunning_) {
                RunFlow([this] { RepeatCheck(); });
                context_.IgnoredListChanged = false;
                return;
            }
            // A flow still waits for its worker (a download cancelled into the background):
            // the check comes once that flow is over.
            checkAfterFlow_ = true;
        }
    }
    ShowPage(previousPage_);
}

void DialogPresenter::RunUpdateCheck() {
    const TLocalizer& texts = context_.Texts();
    // ApplyCheckOutcome returns early for an expired outcome and never puts the captions back, so
    // an expired run must not get the captions of a running fetch in the first place.
    if (!context_.Config.Expired) {
        ApplyButtonChanges(PlanCheckCaptions(true, context_.UpdateState, texts));
    }
    ApplyCheckOutcome(services_.check(context_));
}

void DialogPresenter::ApplyCheckOutcome(const CheckOutcome& outcome) {
    // Nothing of the outcome is used when the run has ended: state, title, mirrors and texts stay
    // as they were.
    if (outcome.runEnded) {
        return;
    }
    // Only the update page's text is taken here; the update state and the mirror list are left
    // alone.
    if (outcome.expired) {
        SetLabelText(DialogLabel::UpdateInfo, outcome.updatePageText);
        return;
    }
    // Stored before the caller switches to the update page, because FillPage and PlanButtons
    // choose the picture and the buttons by it.
    context_.UpdateState = outcome.state;
    SetTitle(outcome.title);
    SetMirrorList(outcome.mirrorNames, outcome.markedMirror);
    // A choice of one is none.
    SetMirrorGroupVisible(outcome.mirrorNames.size() >= 2);
    SetLabelText(DialogLabel::UpdateInfo, outcome.updatePageText);
    if (outcome.state == UpdateStateKind::Error || outcome.state == UpdateStateKind::Checking) {
        // Kept in the context as well, since FillPage sets the error label from there each time
        // the error page is entered. A check that ended without leaving the Checking state is
        // treated like a failed one.
        context_.ErrorPageText = outcome.errorPageText;
        SetLabelText(DialogLabel::Error, context_.ErrorPageText);
    }
    ApplyButtonChanges(PlanCheckCaptions(false, outcome.state, context_.Texts()));
}

void DialogPresenter::RepeatCheck() {
    // Besides showing that work is going on, this makes the later switch to the update page a real
    // one: started from the update page, ShowPage would otherwise return at once and leave the old
    // buttons.
    ShowPage(DialogPage::Checking);
    RunUpdateCheck();
    // The user may have closed the dialog while the check waited; no further page is shown then.
    if (context_.ExitRequested.load()) {
        return;
    }
    ShowPage(DialogPage::Information);
}

void DialogPresenter::ClearIgnoredListAndCheck() {
    options_.ResetIgnoredList();
    if (context_.IgnoredListChanged) {
        SaveIgnoredList();
    }
    // The check is repeated even when the reset changed nothing.
    RepeatCheck();
    // The check just done covers the change; left set, the flag would make the next leave of the
    // options page towards the update page repeat it.
    context_.IgnoredListChanged = false;
}

void DialogPresenter::RunFlow(const std::function<void()>& flow) {
    // A second flow is dropped, not queued. Work that must follow the running flow is noted in a
    // flag for AfterFlow instead.
    if (flowRunning_) {
        return;
    }
    {
        // The flag covers the flow alone: AfterFlow may start a flow of its own, which would be
        // refused while it is set. If the flow throws, the steps below are skipped.
        const ScopedFlag running(flowRunning_);
        flow();
    }
    AfterFlow();
    // A press the flow's last switch asked for (a forced update found by a repeated check,
    // the done page of a forced update) comes once the flow is over.
    FirePendingPress();
}

void DialogPresenter::AfterFlow() {
    // Each request is cleared as it is read, because the repeated check below goes through RunFlow
    // and so enters this function again; an uncleared request would be carried out twice.
    if (std::exchange(tempFilesAfterFlow_, false)) {
        // The flow's worker has ended: nothing holds the files any more.
        DeleteTempFiles(context_.Config.UpdatesDir);
    }
    if (!std::exchange(checkAfterFlow_, false)) {
        return;
    }
    // Only where the user still looks at the update page and the list was not taken care of
    // meanwhile; otherwise a later leave of the options page repeats the check.
    if (context_.IgnoredListChanged && activePage_ == DialogPage::Information && !dialogClosed_ &&
        !context_.ExitRequested.load()) {
        RunFlow([this] { RepeatCheck(); });
        context_.IgnoredListChanged = false;
    }
}

void DialogPresenter::OnLinkClicked(const std::string& target) {
    Guarded([this, &target] {
        if (!TakesInput()) {
            return;
        }
        // Commands to the program itself are settled in this block. An unknown one, such as
        // "wnd:other", is silently ignored and never reaches the shell.
        if (target.starts_with(kCommandPrefix)) {
            if (target == "wnd:integrate") {
                if (actions_ != nullptr) {
                    RunFlow([this] { actions_->Integrate(); });
                }
            } else if (target == "wnd:clearignoredlist") {
                RunFlow([this] { ClearIgnoredListAndCheck(); });
            }
            return;
        }
        if (target.empty()) {
            return;
        }
        if (!IsOpenableAddress(target)) {
            // Refused here rather than by the shell, but to the user it is the same failed
            // link.
            ShowWarning(ShellRunWarning(context_.Texts(), target, kShellNoAssociation),
                        BoxOwner::MainWindow);
            return;
        }
        ShellExecuteRequest open;
        open.operation = "open";
        open.fileName = target;
        RunShell(open);
    });
}

bool DialogPresenter::RunShell(const ShellExecuteRequest& request) {
    const ShellRunResult result = services_.shell(request);
    // A failure is reported to the user here, so callers need not show it again; both callers in
    // this code carry on regardless of the result.
    if (!result.ok) {
        ShowWarning(result.error, BoxOwner::MainWindow);
    }
    return result.ok;
}

void DialogPresenter::OnProxyToggled(bool checked) {
    Guarded([this, checked] {
        if (TakesInput()) {
            options_.ToggleProxy(checked);
        }
    });
}

void DialogPresenter::OnIgnoredListReset() {
    Guarded([this] {
        if (TakesInput()) {
            options_.ResetIgnoredList();
        }
    });
}

void DialogPresenter::OnClearUpdatesFolder() {
    Guarded([this] {
        // The options page's actions pass the same input test as the buttons; one that arrives
        // while the dialog takes no input is dropped, not kept for later.
        if (TakesInput()) {
            options_.ClearUpdatesFolder();
        }
    });
}

void DialogPresenter::OnOptionsEdited(const OptionsValues& values) {
    // No act to refuse while the dialog takes no input: the page's copy only follows what
    // the fields show, so that no later push undoes what the user typed.
    Guarded([this, &values] { options_.TakeEdits(values); });
}

}  // namespace corvane
