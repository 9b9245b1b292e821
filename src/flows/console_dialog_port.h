#pragma once

#include <condition_variable>
#include <iosfwd>
#include <mutex>

#include "flows/dialog_port.h"
#include "flows/threading/ui_call_queue.h"

namespace corvane {

// The dialog port of the command-line tools: error and warning boxes and the error page's
// text go to a stream (the tools pass stderr, so stdout stays clean for JSON), and nothing
// else does; questions take their default answer because the tools run unattended in
// publishing scripts. Made on the thread that waits in
// WaitUntil, which is the one InvokeSync runs its calls on, as a window's thread would.
class ConsoleDialogPort final : public DialogPort {
  public:
    explicit ConsoleDialogPort(std::ostream& out);
    // A worker still waiting in InvokeSync gets WindowsGoneError instead of blocking.
    ~ConsoleDialogPort() override;
    ConsoleDialogPort(const ConsoleDialogPort&) = delete;
    ConsoleDialogPort& operator=(const ConsoleDialogPort&) = delete;

    MessageAnswer ShowMessage(const MessageRequest& request) override;
    void ShowPage(DialogPage page) override;
    void SetLabelText(DialogLabel label, const std::string& text) override;
    void SetButton(DialogButton button, const ButtonState& state) override;
    void SetButtonCaption(DialogButton button, const std::string& caption) override;
    void SetTitle(const std::string& title) override;
    void SetMirrorList(const std::vector<std::string>& names, int markedIndex) override;
    void SetMirrorGroupVisible(bool visible) override;
    // Runs fn on the port's thread: at once there, otherwise in its next WaitUntil.
    // Throws WindowsGoneError once the port is going away.
    void InvokeSync(const std::function<void()>& fn) override;
    // Sleeps until Wake() or a queued InvokeSync call; asks done() without holding a lock.
    void WaitUntil(const std::function<bool()>& done) override;
    void Wake() override;

  private:
    std::ostream& out_;
    UiCallQueue calls_;
    std::mutex wakeMutex_;
    std::condition_variable wakeSignal_;
    bool woken_ = false;
};

}  // namespace corvane
