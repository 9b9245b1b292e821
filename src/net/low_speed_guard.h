#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

namespace corvane {

// Watches that a transfer keeps moving: fewer than `minBytes` within any stretch of `window`
// (from Start() on) makes it too slow. The read time-out only notices silence, and a peer
// that sends one byte a second is never silent.
//
// Only the arrivals that may still decide the answer are kept: once the newer ones add up to
// minBytes the older ones can never matter again, so a peer sending single bytes costs at
// most minBytes entries.
class LowSpeedGuard {
  public:
    using Clock = std::chrono::steady_clock;

    // A zero minimum or window switches the guard off.
    LowSpeedGuard(std::uint64_t minBytes, Clock::duration window)
        : minBytes_(minBytes), window_(window) {}

    bool Enabled() const { return minBytes_ > 0 && window_ > Clock::duration::zero(); }
    bool Started() const { return started_; }
    void Start(Clock::time_point now);
    void Note(std::uint64_t bytes, Clock::time_point now);
    // True once a whole window has passed since Start() with fewer than minBytes in the last
    // window. Never true before Start() or when switched off.
    bool TooSlow(Clock::time_point now);
    // When TooSlow() turns true if nothing more arrives; Clock::time_point::max() when it
    // cannot (not started, switched off).
    Clock::time_point Deadline() const;

    std::uint64_t MinBytes() const { return minBytes_; }
    Clock::duration Window() const { return window_; }

  private:
    struct Arrival {
        Clock::time_point at;
        std::uint64_t bytes;
    };

    std::uint64_t minBytes_;
    Clock::duration window_;
    bool started_ = false;
    Clock::time_point start_;
    std::deque<Arrival> arrivals_;
    std::uint64_t total_ = 0;  // of arrivals_
};

}  // namespace corvane
