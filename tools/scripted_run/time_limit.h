#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace corvane::publish {

// The end of a scripted run that took too long: a looping script, a host that trickles or
// an installer that never exits must not hold a publishing script for ever. When the limit
// passes before the watch goes, `onExpiry` runs on the watch's own thread (to say so) and
// the process ends at once with exit code 1, whatever its other threads are blocked in.
class TimeLimitWatch {
  public:
    TimeLimitWatch(std::chrono::milliseconds limit, std::function<void()> onExpiry);
    // Stops the watch; the run ended in time.
    ~TimeLimitWatch();
    TimeLimitWatch(const TimeLimitWatch&) = delete;
    TimeLimitWatch& operator=(const TimeLimitWatch&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace corvane::publish
