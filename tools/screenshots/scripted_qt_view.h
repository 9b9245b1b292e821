#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "flows/dialog_view.h"
#include "simulated_user.h"

class QWidget;

namespace corvane {

class QtDialogView;

namespace screenshots {

// Ends a wait for the user that nothing can end any more: the scripted acts are used up, the
// windows were closed, and still nothing called the windows for a long time. The run's own
// error handling reports it and cleans up; the run then counts as failed.
class ScriptedRunStuck : public std::runtime_error {
  public:
    ScriptedRunStuck();
};

// One window as the scripted user saw it, in the order they saw them.
struct SeenWindow {
    // The dialog's page ("checking", "information", "progress", "error", "done",
    // "options"), "launcher" for the progress window, "box" for a message box.
    std::string what;
    // The page's label mark-up, the progress window's status, the box's text.
    std::string text;
    // What the user could press, " | " between: the dialog's or the box's button captions,
    // the progress window's hint (a click on it skips the check).
    std::string buttons;
    // The picture written; empty when no folder was given or the writing failed.
    std::filesystem::path file;
};

// Where the pictures go: FOLDER/PREFIX<NN>-<what>.png, NN counting from 01. An empty folder
// writes none (the windows are still looked at and recorded).
struct ShotFolder {
    std::filesystem::path folder;
    std::string prefix;
};

// The real Qt windows with a scripted user in front of them. Every call goes on to the
// windows unchanged; besides:
// - where the run waits for the user, the windows are painted and looked at (and saved as
//   pictures), then the next scripted press is made on the real widgets: the button is
//   clicked, Escape is sent as a key, the link is activated in its label, the main window is
//   closed. A press the user could not make (a hidden or disabled button, a link not shown)
//   is dropped and reported in Problems(). A press given a delay is made when its time has
//   come, also where the run waits for a worker. With no press left the windows are closed; when
//   even that ends nothing and no window call comes for `stuckAfter`, ScriptedRunStuck;
// - a box is looked at and answered by clicking its button: the next scripted answer, or the
//   box's default when none is left or the box does not offer it;
// - where the run waits for a worker, what is newly shown (a page, the launcher's window) is
//   looked at once, as the user sees it while they wait;
// - the folder browser takes the next scripted folder (none left: cancelled) without being
//   shown: the system's picker may not be a window of ours to act on.
class ScriptedQtView final : public DialogView {
  public:
    ScriptedQtView(QtDialogView& windows, publish::SimulatedUser user, ShotFolder shots = {},
                   std::chrono::seconds stuckAfter = std::chrono::seconds(60));

    const std::vector<SeenWindow>& Seen() const { return seen_; }
    // The presses that could not be made, and why.
    const std::vector<std::string>& Problems() const { return problems_; }
    // The pictures that could not be written.
    const std::vector<std::filesystem::path>& Unwritten() const { return unwritten_; }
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
    [[nodiscard]] bool InvokeSync(const std::function<void()>& fn) override;
    void WaitUntil(const std::function<bool()>& done) override;
    void HandlePendingEvents() override;
    void WaitForUser(const std::function<bool()>& done) override;
    void Wake() override;
    void ShutDown() override;

  private:
    // What the user has in front of them: whether the dialog shows and which page, whether
    // the launcher's window shows.
    using Look = std::tuple<bool, int, bool>;

    // A window call: the run is alive.
    void Called();
    Look CurrentLook() const;
    // Lets the windows handle what is pending, their painting included.
    static void Settle();
    void LookAtWindows();
    void Record(QWidget& window, std::string what, std::string text, std::string buttons);
    // Why the press could not be made; nothing when it was made.
    std::optional<std::string> Act(const publish::SimulatedPress& press);
    // Takes the next scripted press and makes it, noting why when it could not be made.
    void ActNext();
    // Serves the windows until done() or `span` has passed; whether done().
    bool ServeFor(const std::function<bool()>& done, std::chrono::milliseconds span);
    // Serves the windows until done() or nothing called them for stuckAfter_; whether done().
    bool ServeWhileAlive(const std::function<bool()>& done);

    QtDialogView& windows_;
    publish::SimulatedUser user_;
    ShotFolder shots_;
    std::chrono::seconds stuckAfter_;
    std::chrono::steady_clock::time_point lastCall_;
    std::optional<Look> lastLook_;
    std::vector<SeenWindow> seen_;
    std::vector<std::string> problems_;
    std::vector<std::filesystem::path> unwritten_;
    bool stuck_ = false;
};

}  // namespace screenshots
}  // namespace corvane
