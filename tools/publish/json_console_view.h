#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "flows/console_ui_loop.h"
#include "flows/dialog_view.h"
#include "json_lines.h"
#include "simulated_user.h"

namespace corvane::publish {

// Ends a wait for the user that nothing left to do can end: the scripted acts are used up
// and closing the windows did not end it either. The run's own error handling reports it
// and cleans up; the simulation then counts as failed.
class SimulationStuck : public std::runtime_error {
  public:
    SimulationStuck();
};

// The windows of a simulated run, on a console. Every view call is written as one JSON line
// with a "call" field (pages by their number, the full state of a button after each change
// to it), and a scripted user (SimulatedUser) answers the boxes and the folder browser and
// acts where the run waits for the user:
// - a box takes the next scripted answer, or its default when none is left or the box does
//   not offer that answer;
// - the WaitForUser of the view's loop (Loop()) delivers the next scripted press, one per
//   look, as long as done() is false;
//   a press given a delay comes when its time has come, in WaitUntil too, so the user can
//   cancel a download while the run waits for its worker;
//   with none left it closes the windows (the main window's close, as from the taskbar),
//   and when even that leaves done() false it writes {"call":"Stuck"} and throws
//   SimulationStuck instead of waiting for ever;
// - a press the user could not make (a hidden or disabled button, a dialog not shown, Escape
//   without the progress window) is written with "delivered": false and dropped.
// Otherwise WaitUntil does not act for the user: there the run waits for a worker, which
// wakes it. The loop's waits and its shut-down are written as calls too. Every call but the
// loop's InvokeSync and Wake comes from the thread that made the view.
class JsonConsoleView final : public DialogView, private ConsoleUiLoop::Actor {
  public:
    JsonConsoleView(JsonLines& lines, SimulatedUser user);

    UiLoop& Loop() { return loop_; }

    // Whether a wait for the user ended as SimulationStuck.
    bool Stuck() const { return stuck_; }

    void AttachEvents(DialogEvents* events) override;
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

  private:
    struct ButtonShown {
        std::string caption;
        bool visible = true;
        bool enabled = true;
        bool isDefault = false;
    };

    ButtonShown& Button(DialogButton button);
    void WriteButton(DialogButton button);
    void WriteCall(const char* call);
    // The loop's waits. The handling of pending events is written to no line, as it comes
    // after every copied block.
    void WaitBegins(ConsoleUiLoop::Wait wait) override;
    void ShuttingDown() override;
    std::optional<ConsoleUiLoop::Clock::time_point> NextActDue(ConsoleUiLoop::Wait wait) override;
    void Act(ConsoleUiLoop::Wait wait) override;
    // Why the user could not make this press now; nothing when they could.
    std::optional<std::string> Unreachable(const SimulatedPress& press);
    void Deliver(const SimulatedPress& press);
    // Takes the next scripted press and makes it, or writes why it could not be made.
    void ActNext();

    JsonLines& lines_;
    SimulatedUser user_;
    DialogEvents* events_ = nullptr;

    std::array<ButtonShown, 3> buttons_;
    bool dialogVisible_ = false;
    bool progressVisible_ = false;
    OptionsValues options_;
    bool shutDown_ = false;
    bool stuck_ = false;
    // In this wait for the user, the windows were closed for a user with nothing left to do.
    bool closedWindows_ = false;

    ConsoleUiLoop loop_{this};
};

}  // namespace corvane::publish
