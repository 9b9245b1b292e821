#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace corvane {

// What one refresh of the download page's progress line shows.
struct TransferProgress {
    std::int64_t received = 0;
    std::int64_t total = 0;  // 0 when the server announced no length
    // Worked out when the line refreshes within the transfer and again at the end, so the
    // last line never shows a whole file next to the share of an earlier second; never
    // limited to 100.
    double percent = 0;

    bool operator==(const TransferProgress&) const = default;
};

// Decides when the progress line refreshes: at the start, on the first event of each new
// whole second of the transfer, and at the end. A fast transfer would otherwise stop the
// worker for a call into the user-interface thread for every block it receives.
class TransferProgressMeter {
  public:
    using Clock = std::chrono::steady_clock;

    TransferProgress Begin(std::int64_t total, Clock::time_point now);
    // The line to show, when this event is the first of a new whole second.
    std::optional<TransferProgress> Work(std::int64_t received, Clock::time_point now);
    TransferProgress End();

  private:
    void UpdatePercent();

    Clock::time_point start_{};
    TransferProgress state_;
    std::int64_t lastElapsedSeconds_ = 0;
};

}  // namespace corvane
