/*
 * Turns a transfer's byte counts into progress lines. Begin sets the start that Work measures
 * from; Work stores each count even when it shows nothing, so End reports the latest.
 */
#include "download/transfer_progress.h"

namespace corvane {

TransferProgress TransferProgressMeter::Begin(std::int64_t total, Clock::time_point now) {
    start_ = now;
    state_ = TransferProgress{.received = 0, .total = total, .percent = 0};
    lastElapsedSeconds_ = 0;
    return state_;
}

std::optional<TransferProgress> TransferProgressMeter::Work(std::int64_t received,
                                                            Clock::time_point now) {
    state_.received = received;
    const std::int64_t elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
    std::optional<TransferProgress> refresh;
    // Events at 0.4, 1.2, 1.9 and 3.0 seconds refresh at 1.2 and 3.0.
    if (elapsed > 0 && elapsed >= lastElapsedSeconds_ + 1) {
        UpdatePercent();
        refresh = state_;
    }
    lastElapsedSeconds_ = elapsed;
    return refresh;
}

TransferProgress TransferProgressMeter::End() {
    UpdatePercent();
    return state_;
}

void TransferProgressMeter::UpdatePercent() {
    // Without a known total the share stays 0, which also avoids dividing by zero.
    if (state_.received > 0 && state_.total > 0) {
        state_.percent =
            static_cast<double>(state_.received) / (static_cast<double>(state_.total) / 100.0);
    }
}

}  // namespace corvane
