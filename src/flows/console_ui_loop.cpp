#include "flows/console_ui_loop.h"

namespace corvane {

ConsoleUiLoop::ConsoleUiLoop(Actor* actor) : actor_(actor) {
    calls_.SetNotifier([this] { Wake(); });
}

ConsoleUiLoop::~ConsoleUiLoop() {
    calls_.Close();
}

bool ConsoleUiLoop::InvokeSync(const std::function<void()>& fn) {
    return calls_.Invoke(fn);
}

bool ConsoleUiLoop::Serve(const std::function<bool()>& done,
                          std::optional<Clock::time_point> deadline) {
    for (;;) {
        calls_.RunPending();
        // done() runs without the wake lock, so a worker that calls Wake from inside what
        // done() waits for is never blocked by this wait; a Wake in between is kept in
        // woken_ and ends the sleep at once.
        if (done()) {
            return true;
        }
        std::unique_lock lock(wakeMutex_);
        if (deadline) {
            if (!wakeSignal_.wait_until(lock, *deadline, [this] { return woken_; })) {
                return false;
            }
        } else {
            wakeSignal_.wait(lock, [this] { return woken_; });
        }
        woken_ = false;
    }
}

void ConsoleUiLoop::Run(Wait wait, const std::function<bool()>& done) {
    if (actor_ == nullptr) {
        Serve(done, std::nullopt);
        return;
    }
    actor_->WaitBegins(wait);
    while (!Serve(done, actor_->NextActDue(wait))) {
        actor_->Act(wait);
    }
}

void ConsoleUiLoop::WaitUntil(const std::function<bool()>& done) {
    Run(Wait::Worker, done);
}

void ConsoleUiLoop::WaitForUser(const std::function<bool()>& done) {
    Run(Wait::User, done);
}

void ConsoleUiLoop::HandlePendingEvents() {
    if (actor_ != nullptr) {
        actor_->HandlingPendingEvents();
    }
    calls_.RunPending();
    if (actor_ != nullptr) {
        actor_->PendingEventsHandled();
    }
}

void ConsoleUiLoop::Wake() {
    {
        const std::lock_guard lock(wakeMutex_);
        woken_ = true;
    }
    wakeSignal_.notify_all();
}

void ConsoleUiLoop::ShutDown() {
    if (actor_ != nullptr) {
        actor_->ShuttingDown();
    }
    calls_.Close();
    Wake();
}

}  // namespace corvane
