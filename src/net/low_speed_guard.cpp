/*
 * Keeps recent byte arrivals in a queue whose sum is total_. Note() adds and trims, TooSlow()
 * expires old entries, and Deadline() reads what remains. Nothing counts until Start().
 */
#include "net/low_speed_guard.h"

namespace corvane {

void LowSpeedGuard::Start(Clock::time_point now) {
    started_ = true;
    start_ = now;
    arrivals_.clear();
    total_ = 0;
}

void LowSpeedGuard::Note(std::uint64_t bytes, Clock::time_point now) {
    if (!started_ || !Enabled() || bytes == 0) {
        return;
    }
    arrivals_.push_back({now, bytes});
    total_ += bytes;
    // With a minimum of 100, arrivals of 60, 50 and 70 drop the 60, since 120 remain; the 50
    // stays, as 70 falls short. A lone entry always stays, so front() is valid.
    while (total_ - arrivals_.front().bytes >= minBytes_) {
        total_ -= arrivals_.front().bytes;
        arrivals_.pop_front();
    }
}

bool LowSpeedGuard::TooSlow(Clock::time_point now) {
    if (!started_ || !Enabled() || now - start_ < window_) {
        return false;
    }
    while (!arrivals_.empty() && now - arrivals_.front().at >= window_) {
        total_ -= arrivals_.front().bytes;
        arrivals_.pop_front();
    }
    return total_ < minBytes_;
}

LowSpeedGuard::Clock::time_point LowSpeedGuard::Deadline() const {
    if (!started_ || !Enabled()) {
        return Clock::time_point::max();
    }
    // With enough in the window, the oldest arrival kept is the one whose leaving brings it
    // below the minimum.
    if (total_ >= minBytes_) {
        return arrivals_.front().at + window_;
    }
    return start_ + window_;
}

}  // namespace corvane
