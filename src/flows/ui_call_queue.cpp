/*
 * Carries functions from worker threads to the thread that constructed the queue, with each worker
 * waiting for its own result. A Call is shared by the waiting Invoke and the list, and its done,
 * cancelled and error fields change only under mutex_. A caller that Close wakes takes mutex_
 * again before it returns, so the queue must outlive each Invoke in progress.
 */
#include "flows/ui_call_queue.h"

#include <utility>

namespace corvane {

UiCallQueue::UiCallQueue() : owner_(std::this_thread::get_id()) {}

void UiCallQueue::SetNotifier(std::function<void()> notify) {
    const std::lock_guard lock(mutex_);
    notify_ = std::move(notify);
}

bool UiCallQueue::Invoke(const std::function<void()>& fn) {
    if (std::this_thread::get_id() == owner_) {
        {
            const std::lock_guard lock(mutex_);
            if (closed_) {
                return false;
            }
        }
        fn();
        return true;
    }
    auto call = std::make_shared<Call>();
    call->fn = fn;
    std::function<void()> notify;
    {
        const std::lock_guard lock(mutex_);
        if (closed_) {
            return false;
        }
        // The closed check and this push share one lock, so Close() either refuses the call above
        // or finds it in the list and cancels it; none is left waiting.
        pending_.push_back(call);
        notify = notify_;
    }
    // Outside the lock: the notifier may take locks of its own.
    if (notify) {
        notify();
    }
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return call->done || call->cancelled; });
    if (call->cancelled) {
        return false;
    }
    if (call->error) {
        std::rethrow_exception(call->error);
    }
    return true;
}

std::size_t UiCallQueue::RunPending() {
    std::size_t count = 0;
    // The list is looked at anew each round: with two calls queued and a third added while the
    // first runs, all three run and the result is 3.
    for (;;) {
        std::shared_ptr<Call> call;
        {
            // One at a time, so that a Close() from another thread stops the rest.
            const std::lock_guard lock(mutex_);
            if (closed_ || pending_.empty()) {
                break;
            }
            call = pending_.front();
            pending_.pop_front();
        }
        std::exception_ptr error;
        try {
            call->fn();
        } catch (...) {
            // Kept for the waiting caller, which rethrows it, so one failing call does not stop
            // the calls behind it.
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            call->error = error;
            call->done = true;
        }
        finished_.notify_all();
        ++count;
    }
    return count;
}

bool UiCallQueue::HasPending() const {
    const std::lock_guard lock(mutex_);
    return !pending_.empty();
}

void UiCallQueue::Close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        for (const auto& call : pending_) {
            call->cancelled = true;
        }
        pending_.clear();
    }
    finished_.notify_all();
}

}  // namespace corvane
