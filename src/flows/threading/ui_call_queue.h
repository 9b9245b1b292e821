#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace corvane {

// The calls that workers hand to the windows' thread and wait for (UiLoop::InvokeSync).
// Every view keeps one: the windows' thread runs the queued calls whenever it serves its
// windows, and once the windows go away every waiting and every later call fails at once
// instead of blocking a worker that the closing run is about to wait for.
class UiCallQueue {
  public:
    // Made on the windows' thread, which is the one that runs the calls.
    UiCallQueue();
    UiCallQueue(const UiCallQueue&) = delete;
    UiCallQueue& operator=(const UiCallQueue&) = delete;

    // Called when a call was queued, from the queuing thread, so that the windows' thread
    // wakes up to run it. Set before any worker starts.
    void SetNotifier(std::function<void()> notify);

    // Runs fn on the windows' thread and returns true once it has run; an exception of fn is
    // thrown again here. On the windows' thread itself fn runs at once. False, with fn not
    // run, once Close() was called (also for a call that was waiting then). A caller that
    // Close() woke touches only what it shares with the queue, so the queue's owner may
    // destroy the queue as soon as Close() has returned.
    [[nodiscard]] bool Invoke(const std::function<void()>& fn);

    // On the windows' thread: runs the calls queued so far; how many ran.
    std::size_t RunPending();
    bool HasPending() const;

    // The windows are going away. Idempotent; callable from any thread.
    void Close();

  private:
    struct Call {
        std::function<void()> fn;
        std::exception_ptr error;
        bool done = false;
        bool cancelled = false;
    };
    // What the queue and its waiting callers share; it lives as long as either needs it.
    struct State {
        std::mutex mutex;
        std::condition_variable finished;
        std::deque<std::shared_ptr<Call>> pending;
        std::function<void()> notify;
        bool closed = false;
    };

    const std::thread::id owner_;
    const std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace corvane
