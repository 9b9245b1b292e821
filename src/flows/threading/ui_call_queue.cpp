/*
 * Lets other threads run a function on the thread that built the queue and blocks them until it
 * has run or the queue closes. Invoke queues a Call and notifies; RunPending takes it out, runs it
 * and marks it done; Close marks whatever is still queued as cancelled. All of this meets in
 * State, whose mutex guards the list and the flags of each Call.
 */
#include "flows/threading/ui_call_queue.h"

#include <utility>

namespace corvane {

UiCallQueue::UiCallQueue() : owner_(std::this_thread::get_id()) {}

void UiCallQueue::SetNotifier(std::function<void()> notify) {
    const std::lock_guard lock(state_->mutex);
    state_->notify = std::move(notify);
}

bool UiCallQueue::Invoke(const std::function<void()>& fn) {
    // From here on only the shared state is touched: once Close() has woken this caller,
    // the queue itself may be gone.
    const std::shared_ptr<State> state = state_;
    // The owner must not queue and wait: it is the thread that runs the calls, so it would wait
    // for itself.
    if (std::this_thread::get_id() == owner_) {
        {
            const std::lock_guard lock(state->mutex);
            if (state->closed) {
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
        const std::lock_guard lock(state->mutex);
        if (state->closed) {
            return false;
        }
        state->pending.push_back(call);
        notify = state->notify;
    }
    // Outside the lock: the notifier may take locks of its own.
    if (notify) {
        notify();
    }
    std::unique_lock lock(state->mutex);
    // The condition also covers a call that ended before this wait began, and sends a caller back
    // to sleep when the wake-up was for another's call.
    state->finished.wait(lock, [&] { return call->done || call->cancelled; });
    if (call->cancelled) {
        return false;
    }
    if (call->error) {
        std::rethrow_exception(call->error);
    }
    return true;
}

std::size_t UiCallQueue::RunPending() {
    State& state = *state_;
    std::size_t count = 0;
    for (;;) {
        std::shared_ptr<Call> call;
        {
            // One at a time, so that a Close() from another thread stops the rest.
            const std::lock_guard lock(state.mutex);
            if (state.closed || state.pending.empty()) {
                break;
            }
            // Once out of the list, the call is beyond Close(): it runs to its end and its caller
            // gets true.
            call = state.pending.front();
            state.pending.pop_front();
        }
        std::exception_ptr error;
        try {
            // Run without the lock, since fn may come back to the queue, and Invoke or HasPending
            // would lock the same mutex again.
            call->fn();
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(state.mutex);
            call->error = error;
            call->done = true;
        }
        state.finished.notify_all();
        ++count;
    }
    return count;
}

bool UiCallQueue::HasPending() const {
    const std::lock_guard lock(state_->mutex);
    return !state_->pending.empty();
}

void UiCallQueue::Close() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->closed = true;
        for (const auto& call : state_->pending) {
            call->cancelled = true;
        }
        state_->pending.clear();
    }
    state_->finished.notify_all();
}

}  // namespace corvane
