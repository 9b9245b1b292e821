#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "script/script_engine.h"

namespace corvane::script {

// Cancels the engine's cancel token when a time limit passes before Done() (or the
// destructor) is called: a script that loops for ever stops at its next statement, call or
// Sleep slice. Made once the engine has its token: it cancels the token the engine had then.
// `alsoOnExpiry` then stops what the host's routine may be waiting for (a request).
class ScriptWatchdog {
  public:
    ScriptWatchdog(ScriptEngine& engine, std::chrono::milliseconds limit,
                   std::function<void()> alsoOnExpiry = {});
    ScriptWatchdog(const ScriptWatchdog&) = delete;
    ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;
    ~ScriptWatchdog() { Done(); }

    void Done();
    // Whether the limit passed and the script was cancelled.
    bool Expired() const { return expired_.load(); }

  private:
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    std::atomic<bool> expired_{false};
    std::thread thread_;
};

}  // namespace corvane::script
