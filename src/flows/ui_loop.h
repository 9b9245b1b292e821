#pragma once

#include <functional>

namespace corvane {

// The windows' thread and what keeps it serving: the waits of the run and its flows, and
// the calls workers hand over to it. Separate from what the windows show (DialogView), so a
// view only draws and reports, and one loop serves every view of its kind. All calls but
// InvokeSync and Wake come from the thread that owns the windows.
class UiLoop {
  public:
    virtual ~UiLoop() = default;

    // Callable from any thread: runs fn on the windows' thread and returns true once it has
    // run (an exception fn throws comes back to the caller). Returns false without running
    // fn once the windows are going away (ShutDown), also for a call already waiting, so a
    // worker never blocks on windows that no longer serve it.
    [[nodiscard]] virtual bool InvokeSync(const std::function<void()>& fn) = 0;
    // Keeps the windows alive (their events are handled, InvokeSync calls run) until done()
    // is true; costs no processor time while nothing happens.
    virtual void WaitUntil(const std::function<bool()>& done) = 0;
    // The same, where the run waits for the user and nothing else: only the user's acts end
    // this wait. A loop that acts for a user (a simulation) acts here, never in WaitUntil,
    // where the run waits for a worker.
    virtual void WaitForUser(const std::function<bool()>& done) = 0;
    // Handles the events and InvokeSync calls that are waiting now, without waiting for more:
    // the windows stay alive between the steps of work that runs on their own thread.
    virtual void HandlePendingEvents() = 0;
    // Callable from any thread: a WaitUntil in progress asks done() again at once.
    virtual void Wake() = 0;
    // The windows are going away; see InvokeSync. Idempotent.
    virtual void ShutDown() = 0;
};

}  // namespace corvane
