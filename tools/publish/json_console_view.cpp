/*
 * Stands in for the updater's windows: calls on the view are written as JSON lines, and the
 * replies come from a scripted user. The setters also record which windows are shown and how each
 * button stands, and that state decides whether a simulated press can reach its target. During a
 * wait, WaitBegins opens it, NextActDue says when the user acts, and Act plays the next press into
 * the attached DialogEvents. When a user's wait finds no press left, the view closes the main
 * window once, and if it must act again in that wait it throws SimulationStuck.
 */
#include "json_console_view.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "text/path_text.h"

namespace corvane::publish {
namespace {

using Json = nlohmann::ordered_json;

// The dialog's client area of 440 × 220 in a frame of the usual width, as at 96 dots per
// inch: what the placement over an installer's window centres.
constexpr WindowSize kDialogSize{446, 248};

// The switch has no default, so a compiler can warn when a new enumerator lacks a name; the "?"
// after it answers a value outside the cases. The three name functions below are built the same
// way.
const char* PictureName(PagePicture picture) {
    switch (picture) {
        case PagePicture::Information:
            return "Information";
        case PagePicture::Exclamation:
            return "Exclamation";
        case PagePicture::Error:
            return "Error";
        case PagePicture::Settings:
            return "Settings";
        case PagePicture::Animation:
            return "Animation";
    }
    return "?";
}

const char* IconName(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None:
            return "None";
        case MessageIcon::Information:
            return "Information";
        case MessageIcon::Warning:
            return "Warning";
        case MessageIcon::Error:
            return "Error";
        case MessageIcon::Question:
            return "Question";
    }
    return "?";
}

const char* ButtonsName(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return "Ok";
        case MessageButtons::YesNo:
            return "YesNo";
        case MessageButtons::YesNoCancel:
            return "YesNoCancel";
    }
    return "?";
}

const char* OwnerName(BoxOwner owner) {
    switch (owner) {
        case BoxOwner::MainWindow:
            return "MainWindow";
        case BoxOwner::Dialog:
            return "Dialog";
        case BoxOwner::None:
            return "None";
    }
    return "?";
}

// The list must never be empty, since ShowMessage falls back on its first entry. Ok, and a value
// outside the cases, end at the shared return with Ok alone.
std::vector<MessageAnswer> Offered(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            break;
        case MessageButtons::YesNo:
            return {MessageAnswer::Yes, MessageAnswer::No};
        case MessageButtons::YesNoCancel:
            return {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel};
    }
    return {MessageAnswer::Ok};
}

bool Contains(const std::vector<MessageAnswer>& answers, MessageAnswer answer) {
    return std::find(answers.begin(), answers.end(), answer) != answers.end();
}

// The braces become an object because each inner list is a pair that starts with a string;
// ordered_json keeps the keys in the order given here.
Json CaptionsJson(const OptionsCaptions& captions) {
    return {{"proxyGroup", captions.proxyGroup},
            {"ignoredGroup", captions.ignoredGroup},
            {"updatesFolderGroup", captions.updatesFolderGroup},
            {"mirrorGroup", captions.mirrorGroup},
            {"useProxy", captions.useProxy},
            {"proxyIp", captions.proxyIp},
            {"proxyPort", captions.proxyPort},
            {"proxyLogin", captions.proxyLogin},
            {"proxyPass", captions.proxyPass},
            {"resetIgnored", captions.resetIgnored},
            {"clearFolder", captions.clearFolder}};
}

}  // namespace

// Thrown by Act when the unscripted close has already been tried in the current wait, or at once
// when no listener is attached.
SimulationStuck::SimulationStuck()
    : std::runtime_error(
          "The simulated user has nothing left to do, and closing the windows did not end the "
          "wait.") {}

JsonConsoleView::JsonConsoleView(JsonLines& lines, SimulatedUser user)
    : lines_(lines), user_(std::move(user)) {
    // No press has been made yet, so the user's last act is taken to be the creation of the view.
    user_.lastAct = std::chrono::steady_clock::now();
}

// The enumerator's value is the index, so buttons_ needs a slot for each DialogButton; at() throws
// std::out_of_range for a value beyond them.
JsonConsoleView::ButtonShown& JsonConsoleView::Button(DialogButton button) {
    return buttons_.at(static_cast<std::size_t>(button));
}

void JsonConsoleView::WriteCall(const char* call) {
    lines_.Write({{"call", call}});
}

// Writes the button's whole state, whichever part changed, so a setter must store its value before
// calling this. Disabling a button captioned "Next" gives a line with that caption and "enabled"
// false.
void JsonConsoleView::WriteButton(DialogButton button) {
    const ButtonShown& shown = Button(button);
    lines_.Write({{"call", "SetButton"},
                  {"button", DialogButtonName(button)},
                  {"caption", shown.caption},
                  {"visible", shown.visible},
                  {"enabled", shown.enabled},
                  {"default", shown.isDefault}});
}

// The pointer is kept, so the listener must stay alive while presses can come. With null attached,
// scripted presses are reported as undelivered.
void JsonConsoleView::AttachEvents(DialogEvents* events) {
    events_ = events;
}

// The page goes out as its enumerator's number, unlike pictures, labels and buttons, which go out
// as words; reordering DialogPage would change the output.
void JsonConsoleView::ShowPage(DialogPage page) {
    lines_.Write({{"call", "ShowPage"}, {"page", static_cast<int>(page)}});
}

void JsonConsoleView::SetPicture(DialogPage page, PagePicture picture) {
    lines_.Write({{"call", "SetPicture"},
                  {"page", static_cast<int>(page)},
                  {"picture", PictureName(picture)}});
}

void JsonConsoleView::SetLabelText(DialogLabel label, const std::string& text) {
    lines_.Write({{"call", "SetLabel"}, {"label", DialogLabelName(label)}, {"text", text}});
}

void JsonConsoleView::SetButtonCaption(DialogButton button, const std::string& caption) {
    Button(button).caption = caption;
    WriteButton(button);
}

void JsonConsoleView::SetButtonVisible(DialogButton button, bool visible) {
    Button(button).visible = visible;
    WriteButton(button);
}

void JsonConsoleView::SetButtonEnabled(DialogButton button, bool enabled) {
    Button(button).enabled = enabled;
    WriteButton(button);
}

void JsonConsoleView::SetButtonDefault(DialogButton button, bool isDefault) {
    Button(button).isDefault = isDefault;
    WriteButton(button);
}

void JsonConsoleView::SetTitle(const std::string& title) {
    lines_.Write({{"call", "SetTitle"}, {"title", title}});
}

// The flag lets presses of buttons and links through in Unreachable.
void JsonConsoleView::ShowDialog() {
    dialogVisible_ = true;
    WriteCall("ShowDialog");
}

void JsonConsoleView::HideDialog() {
    dialogVisible_ = false;
    WriteCall("HideDialog");
}

// For later presses this is the same as HideDialog; only the written call tells them apart.
void JsonConsoleView::CloseDialog() {
    dialogVisible_ = false;
    WriteCall("CloseDialog");
}

void JsonConsoleView::StopDialogAnimations() {
    WriteCall("StopDialogAnimations");
}

// Only written, not stored: Unreachable goes by each button's own enabled flag.
void JsonConsoleView::SetDialogEnabled(bool enabled) {
    lines_.Write({{"call", "SetDialogEnabled"}, {"enabled", enabled}});
}

// Answers a constant, 6 wider and 28 higher than the client area, so a run needs no real window
// and gets the same size on each machine.
WindowSize JsonConsoleView::DialogSize() {
    lines_.Write(
        {{"call", "DialogSize"}, {"width", kDialogSize.width}, {"height", kDialogSize.height}});
    return kDialogSize;
}

// Without a position both coordinates are written as null, which keeps them distinct from a real
// 0.
void JsonConsoleView::PlaceDialogOver(NativeWindow parent, std::optional<ScreenPoint> topLeft) {
    lines_.Write({{"call", "PlaceDialogOver"},
                  {"parent", parent},
                  {"left", topLeft ? Json(topLeft->left) : Json(nullptr)},
                  {"top", topLeft ? Json(topLeft->top) : Json(nullptr)}});
}

// Answers at once instead of waiting, and writes the line after the answer is settled, so question
// and answer stand together.
MessageAnswer JsonConsoleView::ShowMessage(const MessageRequest& request, BoxOwner owner) {
    const std::vector<MessageAnswer> offered = Offered(request.buttons);
    // A default the box does not offer gives way to the first button: a YesNo box with Ok as its
    // default falls back on Yes.
    const MessageAnswer fallback =
        Contains(offered, request.defaultAnswer) ? request.defaultAnswer : offered.front();
    MessageAnswer answer = fallback;
    // A scripted answer counts only if the box has such a button. A scripted "cancel" for a YesNo
    // box is taken from the user all the same, and the fallback stands.
    if (const auto scripted = user_.TakeAnswer(); scripted && Contains(offered, *scripted)) {
        answer = *scripted;
    }
    lines_.Write({{"call", "Message"},
                  {"icon", IconName(request.icon)},
                  {"caption", request.caption},
                  {"text", request.text},
                  {"buttons", ButtonsName(request.buttons)},
                  {"default", AnswerName(fallback)},
                  {"owner", OwnerName(owner)},
                  {"answer", AnswerName(answer)}});
    return answer;
}

void JsonConsoleView::SetFolderBrowserStatus(const std::string& text) {
    lines_.Write({{"call", "SetFolderBrowserStatus"}, {"text", text}});
}

std::optional<std::filesystem::path> JsonConsoleView::BrowseForFolder(
    const std::filesystem::path& startFolder) {
    std::optional<std::filesystem::path> folder;
    // Each scripted folder serves one call, in order. With none left the result is empty, written
    // as null, like a user who cancels the browser.
    if (!user_.folders.empty()) {
        folder = std::move(user_.folders.front());
        user_.folders.pop_front();
    }
    lines_.Write({{"call", "BrowseForFolder"},
                  {"start", PathToUtf8(startFolder)},
                  {"folder", folder ? Json(PathToUtf8(*folder)) : Json(nullptr)}});
    return folder;
}

void JsonConsoleView::PrepareOptionsPage(const OptionsCaptions& captions) {
    lines_.Write({{"call", "PrepareOptionsPage"}, {"captions", CaptionsJson(captions)}});
}

// The simulated user edits no fields, so this hands back what SetOptions stored last, or the
// initial values before that.
OptionsValues JsonConsoleView::GetOptions() {
    WriteCall("GetOptions");
    return options_;
}

void JsonConsoleView::SetOptions(const OptionsValues& values) {
    // The copy keeps the password too, since GetOptions must return the full set; only the written
    // line leaves it out.
    options_ = values;
    lines_.Write({{"call", "SetOptions"},
                  {"useProxy", values.useProxy},
                  {"proxyIp", values.proxyIp},
                  {"proxyPort", values.proxyPort},
                  {"proxyLogin", values.proxyLogin},
                  // The password is the user's secret: whether one is set is all a run shows.
                  {"proxyPassSet", !values.proxyPass.empty()},
                  {"proxyEditsEnabled", values.proxyEditsEnabled},
                  {"ignoredLines", values.ignoredLines},
                  {"resetIgnoredEnabled", values.resetIgnoredEnabled},
                  {"folderSizeText", values.folderSizeText},
                  {"clearFolderEnabled", values.clearFolderEnabled},
                  {"mirrorNames", values.mirrorNames},
                  {"markedMirror", values.markedMirror},
                  {"mirrorGroupVisible", values.mirrorGroupVisible}});
}

// The flag is what lets a scripted escape through in Unreachable, until the window is hidden or
// closed.
void JsonConsoleView::ShowProgress() {
    progressVisible_ = true;
    WriteCall("ShowProgress");
}

void JsonConsoleView::HideProgress() {
    progressVisible_ = false;
    WriteCall("HideProgress");
}

void JsonConsoleView::CloseProgress() {
    progressVisible_ = false;
    WriteCall("CloseProgress");
}

void JsonConsoleView::SetProgressStatus(const std::string& text) {
    lines_.Write({{"call", "SetProgressStatus"}, {"text", text}});
}

void JsonConsoleView::SetProgressHint(const std::string& text) {
    lines_.Write({{"call", "SetProgressHint"}, {"text", text}});
}

void JsonConsoleView::ShowMainWindow() {
    WriteCall("ShowMainWindow");
}

// Only whether the handle is zero is written, as its value has no meaning outside the process.
void JsonConsoleView::SetApplicationIcon(std::uintptr_t nativeIcon) {
    lines_.Write({{"call", "SetApplicationIcon"}, {"own", nativeIcon == 0}});
}

void JsonConsoleView::PlayDefaultSound() {
    WriteCall("PlaySound");
}

void JsonConsoleView::WaitBegins(ConsoleUiLoop::Wait wait) {
    if (wait == ConsoleUiLoop::Wait::User) {
        // Each new wait for the user allows one more unscripted close. Without the reset, a second
        // wait with an empty script would count as stuck straight away.
        closedWindows_ = false;
        WriteCall("WaitForUser");
    } else {
        WriteCall("WaitUntil");
    }
}

std::optional<ConsoleUiLoop::Clock::time_point> JsonConsoleView::NextActDue(
    ConsoleUiLoop::Wait wait) {
    // Only a press given a delay comes while a worker runs, when its time has come.
    const auto due = user_.TimedPressDue();
    // A timed press sets the moment in either kind of wait. With none, a worker's wait gets no
    // value and so no act.
    if (due || wait == ConsoleUiLoop::Wait::Worker) {
        return due;
    }
    // The hold counts from this call, so asking again gives a later time.
    return ConsoleUiLoop::Clock::now() + user_.holdBeforeAct;
}

// Returns the reason a press cannot arrive, or nothing when it can. The listener is checked first,
// which is what lets Deliver use events_ without a test of its own.
std::optional<std::string> JsonConsoleView::Unreachable(const SimulatedPress& press) {
    if (events_ == nullptr) {
        return "nothing listens to the windows";
    }
    switch (press.kind) {
        case SimulatedPress::Kind::Button: {
            const ButtonShown& shown = Button(press.button);
            // The dialog comes before the button's own state, so a hidden button in a hidden
            // dialog is reported as the dialog not being shown.
            if (!dialogVisible_) {
                return "the dialog is not shown";
            }
            if (!shown.visible) {
                return "the button is hidden";
            }
            if (!shown.enabled) {
                return "the button is disabled";
            }
            return std::nullopt;
        }
        case SimulatedPress::Kind::Link:
            if (!dialogVisible_) {
                return "the dialog is not shown";
            }
            return std::nullopt;
        case SimulatedPress::Kind::Escape:
            if (!progressVisible_) {
                return "the progress window is not shown";
            }
            return std::nullopt;
        case SimulatedPress::Kind::Close:
            // The main window's close comes from the taskbar, whatever is shown.
            return std::nullopt;
    }
    return std::nullopt;
}

// Call only after Unreachable found no obstacle, since events_ is used unchecked.
void JsonConsoleView::Deliver(const SimulatedPress& press) {
    switch (press.kind) {
        case SimulatedPress::Kind::Button:
            events_->OnButtonPressed(press.button);
            return;
        case SimulatedPress::Kind::Link:
            events_->OnLinkClicked(press.target);
            return;
        case SimulatedPress::Kind::Escape:
            events_->OnProgressSkip();
            return;
        case SimulatedPress::Kind::Close:
            events_->OnMainWindowClose();
            return;
    }
}

void JsonConsoleView::ActNext() {
    // The press is taken before the check, so one that cannot arrive is used up and not tried
    // again; the next act moves on to the press after it.
    const SimulatedPress press = user_.TakePress();
    if (const auto why = Unreachable(press)) {
        lines_.Write(
            {{"call", "Press"}, {"press", PressWord(press)}, {"delivered", false}, {"why", *why}});
        return;
    }
    // Written before delivery, so the calls the handler makes on the view appear after the press
    // that caused them.
    lines_.Write({{"call", "Press"}, {"press", PressWord(press)}});
    Deliver(press);
}

void JsonConsoleView::Act(ConsoleUiLoop::Wait wait) {
    // In a worker's wait no check for a remaining press is made: this relies on NextActDue having
    // named a time, which it does there only for a timed press.
    if (wait == ConsoleUiLoop::Wait::Worker || !user_.presses.empty()) {
        ActNext();
        return;
    }
    // One close per wait: coming back here with closedWindows_ still set means the close did not
    // end the wait.
    if (!closedWindows_ && events_ != nullptr) {
        // Nothing scripted is left: the user closes the windows, as a user who walks
        // away from them would at last.
        closedWindows_ = true;
        // "scripted" false tells this close from one in the script, whose line carries no such
        // key.
        lines_.Write({{"call", "Press"}, {"press", "close"}, {"scripted", false}});
        events_->OnMainWindowClose();
        return;
    }
    // The flag and the line are set before the throw, so both are in place when the exception is
    // caught.
    stuck_ = true;
    WriteCall("Stuck");
    throw SimulationStuck();
}

void JsonConsoleView::ShuttingDown() {
    // Later calls write nothing, so the output holds at most one ShutDown line.
    if (!shutDown_) {
        shutDown_ = true;
        WriteCall("ShutDown");
    }
}

}  // namespace corvane::publish
