#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "model/cancel_token.h"

namespace corvane {

// How long the end of a run waits for a cancelled worker before it gives up on it.
inline constexpr std::chrono::seconds kWorkerShutdownWait{5};

// A worker thread with its own cancel token, whose end can be waited for with a limit. The
// body must own (through shared_ptr captures) everything it touches: a worker given up on
// runs on after this object is gone, and then reaches nothing of the run that started it.
// onFinished, which may reach the starter's objects (a view to wake), runs only while the
// worker has not been given up on.
class WorkerThread {
  public:
    WorkerThread() = default;
    // Cancels a worker still running and waits kWorkerShutdownWait at most.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    const std::shared_ptr<CancelToken>& Token() const { return token_; }

    // body, then onFinished, run on the new thread; Finished() is true from before
    // onFinished on. An exception that escapes body ends it quietly: bodies report their
    // failures in what they own.
    void Start(std::function<void()> body, std::function<void()> onFinished = {});
    bool Finished() const;
    void Cancel() { token_->Cancel(); }

    // Blocks until the worker has ended.
    void Join();
    // Waits at most `limit` for the worker to end; true once it has (or never started).
    // False: the worker is given up on: its onFinished will not run, and it goes on alone
    // with what its body owns.
    [[nodiscard]] bool JoinFor(std::chrono::milliseconds limit);

  private:
    // What the thread and this object share; it lives as long as either needs it.
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        // Set under the mutex; read without it, so that a wait's condition takes no lock.
        std::atomic<bool> finished{false};
        bool givenUp = false;
        std::function<void()> onFinished;
    };

    std::shared_ptr<CancelToken> token_ = std::make_shared<CancelToken>();
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread thread_;
};

}  // namespace corvane
