/*
 * Runs a thread that sleeps until either the deadline passes or the destructor wakes it, whichever
 * comes first.
 */
#include "time_limit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace corvane::publish {

TimeLimitWatch::TimeLimitWatch(std::chrono::milliseconds limit, std::function<void()> onExpiry) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    thread_ = std::thread([this, deadline, onExpiry = std::move(onExpiry)] {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping too, so a stop set before the thread got here is
        // not missed.
        if (stop_.wait_until(lock, deadline, [this] { return stopping_; })) {
            return;
        }
        onExpiry();
        // _Exit need not flush open streams, so buffered output is written first.
        std::fflush(nullptr);
        // Not exit(): the run's threads may hold what destructors would wait for.
        std::_Exit(1);
    });
}

TimeLimitWatch::~TimeLimitWatch() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    // The thread uses the members above, so it must end before they go.
    thread_.join();
}

}  // namespace corvane::publish
