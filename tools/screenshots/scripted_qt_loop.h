#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "flows/ui_loop.h"
#include "simulated_user.h"

namespace corvane {

class QtUiLoop;

namespace screenshots {

class ScriptedQtView;

// The Qt loop with the scripted user of a ScriptedQtView in front of its windows:
// - where the run waits for the user, the windows are painted and looked at (and saved as
//   pictures), then the next scripted press is made on the real widgets: the button is
//   clicked, Escape is sent as a key, the link is activated in its label, the main window is
//   closed. A press the user could not make (a hidden or disabled button, a link not shown)
//   is dropped and reported in the view's Problems(). A press given a delay is made when its
//   time has come, also where the run waits for a worker. With no press left the windows are
//   closed; when even that ends nothing and the run does nothing for `stuckAfter`,
//   ScriptedRunStuck;
// - where the run waits for a worker, what is newly shown (a page, the launcher's window) is
//   looked at once, as the user sees it while they wait.
class ScriptedQtLoop final : public UiLoop {
  public:
    ScriptedQtLoop(QtUiLoop& loop, ScriptedQtView& windows, std::chrono::seconds stuckAfter);

    bool Stuck() const { return stuck_; }

    [[nodiscard]] bool InvokeSync(const std::function<void()>& fn) override;
    void WaitUntil(const std::function<bool()>& done) override;
    void WaitForUser(const std::function<bool()>& done) override;
    void HandlePendingEvents() override;
    void Wake() override;
    void ShutDown() override;

  private:
    // What the user has in front of them: whether the dialog shows and which page, whether
    // the launcher's window shows.
    using Look = std::tuple<bool, int, bool>;

    Look CurrentLook() const;
    void LookAtWindows();
    // Why the press could not be made; nothing when it was made.
    std::optional<std::string> Act(const publish::SimulatedPress& press);
    // Takes the next scripted press and makes it, noting why when it could not be made.
    void ActNext();
    // Serves the windows until done() or `span` has passed; whether done().
    bool ServeFor(const std::function<bool()>& done, std::chrono::milliseconds span);
    // Serves the windows until done() or the run did nothing for stuckAfter_; whether done().
    bool ServeWhileAlive(const std::function<bool()>& done);

    QtUiLoop& loop_;
    ScriptedQtView& windows_;
    std::chrono::seconds stuckAfter_;
    std::optional<Look> lastLook_;
    bool stuck_ = false;
};

}  // namespace screenshots
}  // namespace corvane
