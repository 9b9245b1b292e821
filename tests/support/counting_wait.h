#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "install/run_and_wait.h"

namespace corvane::testing {

// Keeps no windows alive: the wait asks done() until it holds, yielding between looks, and
// counts the waits and the wakes it was given.
class CountingWait {
  public:
    int waits = 0;
    std::atomic<int> wakes{0};  // workers wake from their own thread

    KeepAliveWait Wait() {
        return {[this](const std::function<bool()>& done) {
                    ++waits;
                    while (!done()) {
                        std::this_thread::yield();
                    }
                },
                [this] { ++wakes; }};
    }
};

}  // namespace corvane::testing
