/*
 * Each watchdog owns one thread, which sleeps until Done() sets the flag under the mutex or the
 * limit passes; expiry cancels the token captured at construction.
 */
#include "script/script_watchdog.h"

namespace corvane::script {

ScriptWatchdog::ScriptWatchdog(ScriptEngine& engine, std::chrono::milliseconds limit,
                               std::function<void()> alsoOnExpiry)
    : thread_([this, token = engine.GetCancelToken(), limit, also = std::move(alsoOnExpiry)] {
          std::unique_lock lock(mutex_);
          if (!doneChanged_.wait_for(lock, limit, [this] { return done_; })) {
              expired_ = true;
              token->Cancel();
              // Runs with mutex_ held, on the thread that Done() joins, so the callback must not
              // call Done().
              if (also) {
                  also();
              }
          }
      }) {}

void ScriptWatchdog::Done() {
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    doneChanged_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace corvane::script
