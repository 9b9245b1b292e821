#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "flows/threading/ui_call_queue.h"
#include "flows/ui_loop.h"

namespace corvane {

// The loop of windows that are no windows: a console, a simulation, a test's fake. Its
// thread sleeps on a condition variable until a worker's call or a Wake comes, or until
// whoever sits in front of it (its Actor) wants to act. Made on the thread it serves.
class ConsoleUiLoop final : public UiLoop {
  public:
    enum class Wait { Worker, User };
    using Clock = std::chrono::steady_clock;

    // Who sits in front of the windows: a simulated user, a test's script. Every call comes
    // from the loop's thread. What an act throws ends the wait and reaches its caller.
    class Actor {
      public:
        virtual ~Actor() = default;
        // A wait, a handling of the pending events or a shut-down begins.
        virtual void WaitBegins(Wait /*wait*/) {}
        virtual void HandlingPendingEvents() {}
        virtual void ShuttingDown() {}
        // When this wait's next act is due; nothing: the wait sleeps until it is woken.
        virtual std::optional<Clock::time_point> NextActDue(Wait /*wait*/) { return std::nullopt; }
        // Its time has come and the wait is not over yet.
        virtual void Act(Wait /*wait*/) {}
        // The calls waiting were just run by HandlePendingEvents.
        virtual void PendingEventsHandled() {}
    };

    // Without an actor nobody acts: the waits end only through their workers.
    explicit ConsoleUiLoop(Actor* actor = nullptr);
    // A worker still waiting in InvokeSync gets false instead of blocking.
    ~ConsoleUiLoop() override;
    ConsoleUiLoop(const ConsoleUiLoop&) = delete;
    ConsoleUiLoop& operator=(const ConsoleUiLoop&) = delete;

    [[nodiscard]] bool InvokeSync(const std::function<void()>& fn) override;
    void WaitUntil(const std::function<bool()>& done) override;
    void WaitForUser(const std::function<bool()>& done) override;
    void HandlePendingEvents() override;
    void Wake() override;
    void ShutDown() override;

  private:
    void Run(Wait wait, const std::function<bool()>& done);
    // Runs the queued calls and sleeps until woken, until done() is true or the deadline
    // has passed; whether done() was true.
    bool Serve(const std::function<bool()>& done, std::optional<Clock::time_point> deadline);

    Actor* actor_;
    UiCallQueue calls_;
    std::mutex wakeMutex_;
    std::condition_variable wakeSignal_;
    bool woken_ = false;
};

}  // namespace corvane
