/*
 * Drives TransferProgressMeter with made-up times and compares every line it gives. A case
 * collects the line from Begin, those Work chooses to return and the one from End, in that order.
 * No real clock is read, so the second boundaries are exact.
 */
#include "download/transfer_progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = TransferProgressMeter::Clock;

// The time counts from the start of the transfer, and received is the running total, not the size
// of one block.
struct Event {
    std::chrono::milliseconds at;
    std::int64_t received;
};

struct Case {
    const char* name;
    std::int64_t total;
    std::vector<Event> events;
    // A line holds received, total and share in percent: 200 of 1000 gives {200, 1000, 20}.
    std::vector<TransferProgress> lines;  // begin, the refreshes, end
};

TEST(TransferProgressMeterTest, RefreshesAtTheStartOncePerWholeSecondAndAtTheEnd) {
    const std::vector<Case> cases = {
        {"within the first second only the begin and end lines",
         1000,
         {{100ms, 300}, {999ms, 1000}},
         {{0, 1000, 0}, {1000, 1000, 100}}},
        {"the first event of each new second refreshes; the end shows the final share",
         1000,
         {{500ms, 100}, {1000ms, 200}, {1500ms, 300}, {1999ms, 400}, {3200ms, 500}, {3300ms, 900}},
         {{0, 1000, 0}, {200, 1000, 20}, {500, 1000, 50}, {900, 1000, 90}}},
        {"a second without events is skipped, not made up",
         100,
         {{2500ms, 10}, {2600ms, 20}, {3000ms, 30}},
         {{0, 100, 0}, {10, 100, 10}, {30, 100, 30}, {30, 100, 30}}},
        {"without an announced length the share stays 0",
         0,
         {{1000ms, 3670016}, {2000ms, 7340032}},
         {{0, 0, 0}, {3670016, 0, 0}, {7340032, 0, 0}, {7340032, 0, 0}}},
        {"more than announced goes past 100",
         100,
         {{1000ms, 150}},
         {{0, 100, 0}, {150, 100, 150}, {150, 100, 150}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferProgressMeter meter;
        const Clock::time_point start{};
        std::vector<TransferProgress> lines{meter.Begin(c.total, start)};
        for (const Event& event : c.events) {
            // Work returns nothing inside a second already shown: after the line at 1000ms, the
            // events at 1500ms and 1999ms give none, and 3200ms gives the next.
            if (const auto line = meter.Work(event.received, start + event.at)) {
                lines.push_back(*line);
            }
        }
        // End reports the latest total even if Work gave no line for it, as with the 900 received
        // at 3300ms.
        lines.push_back(meter.End());
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
}  // namespace corvane
