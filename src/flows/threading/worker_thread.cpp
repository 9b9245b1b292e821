#include "flows/threading/worker_thread.h"

#include <utility>

namespace corvane {

WorkerThread::~WorkerThread() {
    if (thread_.joinable()) {
        Cancel();
        (void)JoinFor(kWorkerShutdownWait);
    }
}

void WorkerThread::Start(std::function<void()> body, std::function<void()> onFinished) {
    state_->onFinished = std::move(onFinished);
    thread_ = std::thread([state = state_, body = std::move(body)] {
        try {
            body();
        } catch (...) {
            // Nothing may leave the thread, which would end the program.
        }
        const std::lock_guard lock(state->mutex);
        state->finished = true;
        // Under the lock: once JoinFor() has given up, this can no longer start, and one
        // that runs holds the give-up back until it has returned.
        if (!state->givenUp && state->onFinished) {
            state->onFinished();
        }
        state->ended.notify_all();
    });
}

bool WorkerThread::Finished() const {
    return state_->finished.load();
}

void WorkerThread::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool WorkerThread::JoinFor(std::chrono::milliseconds limit) {
    if (!thread_.joinable()) {
        return true;
    }
    std::unique_lock lock(state_->mutex);
    if (!state_->ended.wait_for(lock, limit, [this] { return state_->finished.load(); })) {
        state_->givenUp = true;
        lock.unlock();
        thread_.detach();
        return false;
    }
    lock.unlock();
    // All that is left of the thread is to release its captures.
    thread_.join();
    return true;
}

}  // namespace corvane
