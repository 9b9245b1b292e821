#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "simulated_user.h"
#include "ui/qt_dialog_view.h"

class QWidget;

namespace corvane {

class QtUiLoop;
class UiLoop;

namespace screenshots {

class ScriptedQtLoop;

// Ends a wait for the user that nothing can end any more: the scripted acts are used up, the
// windows were closed, and still the run did nothing for a long time. The run's own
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

// The real Qt windows with a scripted user in front of them, who acts through the view's
// loop (ScriptedQtLoop). Every call goes to the windows unchanged; besides:
// - a box is looked at and answered by clicking its button: the next scripted answer, or the
//   box's default when none is left or the box does not offer it;
// - the folder browser takes the next scripted folder (none left: cancelled) without being
//   shown: the system's picker may not be a window of ours to act on;
// - a page or a window shown or hidden, like every call of the loop, tells that the run is
//   alive.
class ScriptedQtView final : public QtDialogView {
  public:
    explicit ScriptedQtView(publish::SimulatedUser user, ShotFolder shots = {},
                            std::chrono::seconds stuckAfter = std::chrono::seconds(60));
    ~ScriptedQtView() override;
    ScriptedQtView(const ScriptedQtView&) = delete;
    ScriptedQtView& operator=(const ScriptedQtView&) = delete;

    // The loop the run waits in: where the user acts.
    UiLoop& Loop();

    const std::vector<SeenWindow>& Seen() const { return seen_; }
    // The presses that could not be made, and why.
    const std::vector<std::string>& Problems() const { return problems_; }
    // The pictures that could not be written.
    const std::vector<std::filesystem::path>& Unwritten() const { return unwritten_; }
    bool Stuck() const;

    void ShowPage(DialogPage page) override;
    void ShowDialog() override;
    void HideDialog() override;
    void CloseDialog() override;
    void ShowProgress() override;
    void HideProgress() override;
    void CloseProgress() override;
    MessageAnswer ShowMessage(const MessageRequest& request, BoxOwner owner) override;
    std::optional<std::filesystem::path> BrowseForFolder(
        const std::filesystem::path& startFolder) override;

    // For the loop: the user, what they saw and could not do, and when the run last did
    // something.
    publish::SimulatedUser& User() { return user_; }
    void Record(QWidget& window, std::string what, std::string text, std::string buttons);
    void NoteProblem(std::string problem) { problems_.push_back(std::move(problem)); }
    // The run is alive.
    void Called();
    std::chrono::steady_clock::time_point LastCall() const { return lastCall_; }

  private:
    publish::SimulatedUser user_;
    ShotFolder shots_;
    std::chrono::steady_clock::time_point lastCall_;
    std::vector<SeenWindow> seen_;
    std::vector<std::string> problems_;
    std::vector<std::filesystem::path> unwritten_;
    std::unique_ptr<QtUiLoop> qtLoop_;
    std::unique_ptr<ScriptedQtLoop> loop_;
};

// Lets the windows handle what is pending, their painting included.
void SettleWindows();
// Captions as the user reads them, " | " between.
std::string JoinCaptions(const std::vector<QString>& captions);
// How often a wait looks again whether the run is still alive or a box has come up.
constexpr int kScriptedPollMs = 20;

}  // namespace screenshots
}  // namespace corvane
