/*
 * Plays the windows for tests of the dialog code. A typical call checks its thread, adds a line to
 * calls and then updates the field a test reads, so a test can check either the order of calls or
 * the final state. Answers come from scriptedAnswers and scriptedFolders. The loop reports back
 * through the actor methods at the end, which record its waits and run the acts in duringWait one
 * by one; EditOptions plays the user and reports to the attached events.
 */
#include "support/fake_dialog_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

namespace corvane::testing {
namespace {

std::string YesNo(bool value) {
    return value ? "yes" : "no";
}

// The words become part of the lines in calls, so tests that compare those lines depend on them. A
// value outside the listed cases gives "?".
const char* PictureName(PagePicture picture) {
    switch (picture) {
        case PagePicture::Information:
            return "INFORMATION";
        case PagePicture::Exclamation:
            return "EXCLAMATION";
        case PagePicture::Error:
            return "ERROR";
        case PagePicture::Settings:
            return "SETTINGS";
        case PagePicture::Animation:
            return "PROGRESS";
    }
    return "?";
}

}  // namespace

const char* PageName(DialogPage page) {
    switch (page) {
        case DialogPage::Checking:
            return "Checking";
        case DialogPage::Information:
            return "Information";
        case DialogPage::Progress:
            return "Progress";
        case DialogPage::Error:
            return "Error";
        case DialogPage::Done:
            return "Done";
        case DialogPage::Options:
            return "Options";
    }
    return "?";
}

// The constructing thread becomes the owner for good, so a test must make the fake on the thread
// that will run the dialog code.
FakeDialogView::FakeDialogView() : owner_(std::this_thread::get_id()) {}

// ADD_FAILURE marks the test as failed but does not stop it: the offending call is still recorded
// and takes effect.
void FakeDialogView::OnOwnerThread(const char* call) const {
    if (std::this_thread::get_id() != owner_) {
        ADD_FAILURE() << call << " was called on a thread that does not own the windows";
    }
}

void FakeDialogView::Record(std::string line) {
    calls.push_back(std::move(line));
}

// Matches plain text, not whole call names: "SetButton" finds the caption, visible, enabled and
// default lines alike, while "SetButtonVisible " with its trailing space finds one kind.
std::vector<std::string> FakeDialogView::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        if (call.starts_with(prefix)) {
            found.push_back(call);
        }
    }
    return found;
}

void FakeDialogView::ShowPage(DialogPage shown) {
    OnOwnerThread("ShowPage");
    Record(std::string("ShowPage ") + PageName(shown));
    page = shown;
}

void FakeDialogView::SetPicture(DialogPage of, PagePicture picture) {
    OnOwnerThread("SetPicture");
    Record(std::string("SetPicture ") + PageName(of) + " " + PictureName(picture));
    pictures[of] = picture;
}

void FakeDialogView::SetLabelText(DialogLabel label, const std::string& text) {
    OnOwnerThread("SetLabelText");
    Record(std::string("SetLabelText ") + DialogLabelName(label) + " " + text);
    labels[label] = text;
}

void FakeDialogView::SetButtonCaption(DialogButton button, const std::string& caption) {
    OnOwnerThread("SetButtonCaption");
    Record(std::string("SetButtonCaption ") + DialogButtonName(button) + " " + caption);
    // The first touch of a button creates its entry, with an empty caption and all flags false. A
    // button no call has named has no entry in the map.
    buttons[button].caption = caption;
}

void FakeDialogView::SetButtonVisible(DialogButton button, bool visible) {
    OnOwnerThread("SetButtonVisible");
    Record(std::string("SetButtonVisible ") + DialogButtonName(button) + " " + YesNo(visible));
    buttons[button].visible = visible;
}

void FakeDialogView::SetButtonEnabled(DialogButton button, bool enabled) {
    OnOwnerThread("SetButtonEnabled");
    Record(std::string("SetButtonEnabled ") + DialogButtonName(button) + " " + YesNo(enabled));
    buttons[button].enabled = enabled;
}

void FakeDialogView::SetButtonDefault(DialogButton button, bool isDefault) {
    OnOwnerThread("SetButtonDefault");
    Record(std::string("SetButtonDefault ") + DialogButtonName(button) + " " + YesNo(isDefault));
    buttons[button].isDefault = isDefault;
}

void FakeDialogView::SetTitle(const std::string& text) {
    OnOwnerThread("SetTitle");
    Record("SetTitle " + text);
    title = text;
}

void FakeDialogView::ShowDialog() {
    OnOwnerThread("ShowDialog");
    Record("ShowDialog");
    dialogVisible = true;
}

void FakeDialogView::HideDialog() {
    OnOwnerThread("HideDialog");
    Record("HideDialog");
    dialogVisible = false;
}

// Closing also clears dialogVisible, so a test tells a closed dialog from a hidden one by
// dialogClosed, which no later call resets.
void FakeDialogView::CloseDialog() {
    OnOwnerThread("CloseDialog");
    Record("CloseDialog");
    dialogVisible = false;
    dialogClosed = true;
}

void FakeDialogView::StopDialogAnimations() {
    OnOwnerThread("StopDialogAnimations");
    Record("StopDialogAnimations");
    dialogAnimationsStopped = true;
}

void FakeDialogView::SetDialogEnabled(bool enabled) {
    OnOwnerThread("SetDialogEnabled");
    // This line ends in "true" or "false", unlike the button lines with their "yes" or "no"; a
    // test comparing text must use the right pair.
    Record(std::string("SetDialogEnabled ") + (enabled ? "true" : "false"));
    dialogEnabled = enabled;
}

WindowSize FakeDialogView::DialogSize() {
    OnOwnerThread("DialogSize");
    Record("DialogSize");
    return dialogSize;
}

// The recorded line holds just the parent, as a decimal number. Whether a position was given shows
// in placedAt, which stays empty when topLeft is.
void FakeDialogView::PlaceDialogOver(NativeWindow parent, std::optional<ScreenPoint> topLeft) {
    OnOwnerThread("PlaceDialogOver");
    Record("PlaceDialogOver " + std::to_string(parent));
    owner = parent;
    placedAt = topLeft;
}

// An Ok box answers Ok and uses up no scripted answer; a question takes the front one, or its
// default once the script is empty. The box is stored with the answer it got, so a test can pair
// the two.
MessageAnswer FakeDialogView::ShowMessage(const MessageRequest& request, BoxOwner boxOwner) {
    OnOwnerThread("ShowMessage");
    Record("ShowMessage " + request.caption + ": " + request.text);
    MessageAnswer answer = request.defaultAnswer;
    if (request.buttons == MessageButtons::Ok) {
        answer = MessageAnswer::Ok;
    } else if (!scriptedAnswers.empty()) {
        answer = scriptedAnswers.front();
        scriptedAnswers.pop_front();
    }
    boxes.push_back({request, boxOwner, answer});
    return answer;
}

void FakeDialogView::SetFolderBrowserStatus(const std::string& text) {
    OnOwnerThread("SetFolderBrowserStatus");
    Record("SetFolderBrowserStatus " + text);
    folderBrowserStatus = text;
}

std::optional<std::filesystem::path> FakeDialogView::BrowseForFolder(
    const std::filesystem::path& startFolder) {
    OnOwnerThread("BrowseForFolder");
    Record("BrowseForFolder");
    browseStarts.push_back(startFolder);
    // An empty script and a scripted nullopt both return no folder, but the latter uses up its
    // entry. Scripting nullopt and then a path thus gives nothing on the first browse and the path
    // on the second.
    if (scriptedFolders.empty()) {
        return std::nullopt;
    }
    auto folder = scriptedFolders.front();
    scriptedFolders.pop_front();
    return folder;
}

void FakeDialogView::PrepareOptionsPage(const OptionsCaptions& captions) {
    OnOwnerThread("PrepareOptionsPage");
    Record("PrepareOptionsPage");
    optionsCaptions = captions;
}

// Returns a copy of the current values, whether SetOptions or EditOptions changed them last.
OptionsValues FakeDialogView::GetOptions() {
    OnOwnerThread("GetOptions");
    Record("GetOptions");
    return options;
}

void FakeDialogView::SetOptions(const OptionsValues& values) {
    OnOwnerThread("SetOptions");
    Record("SetOptions");
    options = values;
}

// The edit is applied before the event goes out, so the handler and any GetOptions it calls see
// the new values. With no events attached, the values change silently.
void FakeDialogView::EditOptions(const std::function<void(OptionsValues&)>& edit) {
    edit(options);
    if (events != nullptr) {
        events->OnOptionsEdited(options);
    }
}

void FakeDialogView::ShowProgress() {
    OnOwnerThread("ShowProgress");
    Record("ShowProgress");
    progressVisible = true;
}

void FakeDialogView::HideProgress() {
    OnOwnerThread("HideProgress");
    Record("HideProgress");
    progressVisible = false;
}

void FakeDialogView::CloseProgress() {
    OnOwnerThread("CloseProgress");
    Record("CloseProgress");
    progressVisible = false;
    progressClosed = true;
}

void FakeDialogView::SetProgressStatus(const std::string& text) {
    OnOwnerThread("SetProgressStatus");
    Record("SetProgressStatus " + text);
    progressStatus = text;
}

void FakeDialogView::SetProgressHint(const std::string& text) {
    OnOwnerThread("SetProgressHint");
    Record("SetProgressHint " + text);
    progressHint = text;
}

void FakeDialogView::ShowMainWindow() {
    OnOwnerThread("ShowMainWindow");
    Record("ShowMainWindow");
    mainWindowShown = true;
}

void FakeDialogView::PlayDefaultSound() {
    OnOwnerThread("PlayDefaultSound");
    Record("PlayDefaultSound");
    ++sounds;
}

void FakeDialogView::SetApplicationIcon(std::uintptr_t nativeIcon) {
    OnOwnerThread("SetApplicationIcon");
    Record("SetApplicationIcon " + std::to_string(nativeIcon));
    applicationIcon = nativeIcon;
}

// The pointer is kept but not owned: it must stay valid, or be replaced by null, before the next
// EditOptions.
void FakeDialogView::AttachEvents(DialogEvents* attached) {
    events = attached;
}

// The two kinds of wait get different lines, so a test can tell waiting for the user from waiting
// for a condition.
void FakeDialogView::WaitBegins(ConsoleUiLoop::Wait wait) {
    const char* call = wait == ConsoleUiLoop::Wait::User ? "WaitForUser" : "WaitUntil";
    OnOwnerThread(call);
    Record(call);
}

void FakeDialogView::HandlingPendingEvents() {
    OnOwnerThread("HandlePendingEvents");
    Record("HandlePendingEvents");
}

void FakeDialogView::ShuttingDown() {
    OnOwnerThread("ShutDown");
    Record("ShutDown");
}

// A waiting act is due at once. With the script empty, the time lies 50 ms ahead, so the result is
// never nullopt.
std::optional<ConsoleUiLoop::Clock::time_point> FakeDialogView::NextActDue(
    ConsoleUiLoop::Wait /*wait*/) {
    const auto now = ConsoleUiLoop::Clock::now();
    // With nothing scripted the slice only bounds the wait for conditions that nobody signals.
    return duringWait.empty() ? now + std::chrono::milliseconds(50) : now;
}

void FakeDialogView::Act(ConsoleUiLoop::Wait /*wait*/) {
    TakeOneAct();
}

void FakeDialogView::PendingEventsHandled() {
    TakeOneAct();
}

// The act is moved out and removed before it runs, because it may itself start a wait or handle
// events and so come back here. With acts A and B, a wait begun inside A takes B; were A still at
// the front, the nested call would find its emptied function and throw.
void FakeDialogView::TakeOneAct() {
    if (!duringWait.empty()) {
        const std::function<void()> action = std::move(duringWait.front());
        duringWait.pop_front();
        action();
    }
}

}  // namespace corvane::testing
