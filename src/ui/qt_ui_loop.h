#pragma once

#include <memory>

#include "flows/threading/ui_call_queue.h"
#include "flows/ui_loop.h"

namespace corvane {

class GuiThreadPoster;

// The loop of the Qt windows: Qt's own event loop, which the workers' calls and the wakes
// reach as posted events, so a wait sleeps until something happens. Made on the thread
// that runs the QApplication, after it.
class QtUiLoop final : public UiLoop {
  public:
    QtUiLoop();
    ~QtUiLoop() override;
    QtUiLoop(const QtUiLoop&) = delete;
    QtUiLoop& operator=(const QtUiLoop&) = delete;

    [[nodiscard]] bool InvokeSync(const std::function<void()>& fn) override;
    void WaitUntil(const std::function<bool()>& done) override;
    void WaitForUser(const std::function<bool()>& done) override;
    void HandlePendingEvents() override;
    void Wake() override;
    void ShutDown() override;

  private:
    void Wait(const std::function<bool()>& done);

    UiCallQueue calls_;
    std::shared_ptr<GuiThreadPoster> poster_;
};

}  // namespace corvane
