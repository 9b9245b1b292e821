#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "flows/console_ui_loop.h"
#include "flows/dialog_view.h"

namespace corvane::testing {

// The windows as a test sees them: every call is written to `calls` (one line each, in
// order) and kept as state; message boxes and the folder browser answer from scripts given
// up front (a box with no scripted answer takes its default). Its `loop` is the console's,
// with the waits, the handling of pending events and the shut-down written to `calls` too
// and `duringWait` acting in them. Every call but the loop's InvokeSync and Wake must come
// from the thread that made the fake; any other thread is a test failure.
class FakeDialogView final : public DialogView, private ConsoleUiLoop::Actor {
  public:
    struct ButtonShown {
        std::string caption;
        bool visible = false;
        bool enabled = false;
        bool isDefault = false;
    };
    struct Box {
        MessageRequest request;
        BoxOwner owner = BoxOwner::None;
        MessageAnswer answer = MessageAnswer::Ok;
    };

    FakeDialogView();

    std::vector<std::string> calls;

    DialogPage page = DialogPage::Options;
    std::map<DialogPage, PagePicture> pictures;
    std::map<DialogLabel, std::string> labels;
    std::map<DialogButton, ButtonShown> buttons;
    std::string title;
    bool dialogVisible = false;
    bool dialogClosed = false;
    bool dialogAnimationsStopped = false;
    bool dialogEnabled = true;
    WindowSize dialogSize{446, 248};
    std::optional<NativeWindow> owner;
    std::optional<ScreenPoint> placedAt;

    std::vector<Box> boxes;
    std::deque<MessageAnswer> scriptedAnswers;
    std::string folderBrowserStatus;
    std::deque<std::optional<std::filesystem::path>> scriptedFolders;
    // Where each folder browser opened.
    std::vector<std::filesystem::path> browseStarts;

    std::optional<OptionsCaptions> optionsCaptions;
    OptionsValues options;

    bool progressVisible = false;
    bool progressClosed = false;
    std::string progressStatus;
    std::string progressHint;
    bool mainWindowShown = false;
    std::uintptr_t applicationIcon = 0;
    int sounds = 0;

    // Run, one at a time, each time a WaitUntil looks again (or pending events are handled):
    // what the user does meanwhile.
    std::deque<std::function<void()>> duringWait;

    ConsoleUiLoop loop{this};

    DialogEvents* events = nullptr;

    void AttachEvents(DialogEvents* attached) override;
    void ShowPage(DialogPage page) override;
    void SetPicture(DialogPage page, PagePicture picture) override;
    void SetLabelText(DialogLabel label, const std::string& text) override;
    void SetButtonCaption(DialogButton button, const std::string& caption) override;
    void SetButtonVisible(DialogButton button, bool visible) override;
    void SetButtonEnabled(DialogButton button, bool enabled) override;
    void SetButtonDefault(DialogButton button, bool isDefault) override;
    void SetTitle(const std::string& title) override;
    void ShowDialog() override;
    void HideDialog() override;
    void CloseDialog() override;
    void StopDialogAnimations() override;
    void SetDialogEnabled(bool enabled) override;
    WindowSize DialogSize() override;
    void PlaceDialogOver(NativeWindow parent, std::optional<ScreenPoint> topLeft) override;
    MessageAnswer ShowMessage(const MessageRequest& request, BoxOwner owner) override;
    void SetFolderBrowserStatus(const std::string& text) override;
    std::optional<std::filesystem::path> BrowseForFolder(
        const std::filesystem::path& startFolder) override;
    void PrepareOptionsPage(const OptionsCaptions& captions) override;
    OptionsValues GetOptions() override;
    void SetOptions(const OptionsValues& values) override;
    void ShowProgress() override;
    void HideProgress() override;
    void CloseProgress() override;
    void SetProgressStatus(const std::string& text) override;
    void SetProgressHint(const std::string& text) override;
    void ShowMainWindow() override;
    void SetApplicationIcon(std::uintptr_t nativeIcon) override;
    void PlayDefaultSound() override;

    // The user changes what the options page shows (the proxy switch and fields, the marked
    // mirror), and the view reports it as the windows do. Not written to `calls`: it is the
    // user's act, not the core's call.
    void EditOptions(const std::function<void(OptionsValues&)>& edit);

    // The lines of `calls` that start with prefix, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

  private:
    void OnOwnerThread(const char* call) const;
    void Record(std::string line);
    // What the loop's calls do here: written down, and duringWait acting at each look (like
    // a look of a wait, a handling of the pending events takes one act).
    void WaitBegins(ConsoleUiLoop::Wait wait) override;
    void HandlingPendingEvents() override;
    void ShuttingDown() override;
    std::optional<ConsoleUiLoop::Clock::time_point> NextActDue(ConsoleUiLoop::Wait wait) override;
    void Act(ConsoleUiLoop::Wait wait) override;
    void PendingEventsHandled() override;
    void TakeOneAct();

    const std::thread::id owner_;
};

const char* PageName(DialogPage page);

}  // namespace corvane::testing
