/*
 * Drives LowSpeedGuard with made-up time points, so windows of ten seconds are tested without any
 * sleeping. Start opens the first window, Note records bytes as they arrive, and TooSlow tells
 * whether the window that ends at the given moment holds less than the minimum. Deadline gives the
 * moment at which that would happen if nothing more arrived, so the two must agree. A guard that
 * was not started, or that has a zero limit, does not fail and has no deadline.
 */
#include "net/low_speed_guard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = LowSpeedGuard::Clock;

// The arrivals are noted in the order listed, so they have to be in ascending time.
struct GuardCase {
    const char* name;
    std::vector<std::pair<int, std::uint64_t>> arrivals;  // seconds after the start, bytes
    int probeSecond;
    bool tooSlow;
};

// 1 KiB in any 10 seconds, the limit of a package transfer.
TEST(LowSpeedGuard, NeedsTheMinimumWithinEveryWindow) {
    // An arrival exactly one window old no longer counts: 1024 bytes at second 5 are enough at 14
    // but not at 15. With halves at 1 and 6, second 11 has only 512 left. Ten arrivals of 100 make
    // 1000, just under 1024. Silence is not judged before the first window is full.
    const GuardCase cases[] = {
        {"silence before a whole window has passed", {}, 9, false},
        {"silence for a whole window", {}, 10, true},
        {"one kibibyte, still inside the window", {{5, 1024}}, 14, false},
        {"one kibibyte, a window ago", {{5, 1024}}, 15, true},
        {"two halves inside the window", {{1, 512}, {6, 512}}, 10, false},
        {"the older half has left the window", {{1, 512}, {6, 512}}, 11, true},
        {"a hundred bytes a second",
         {{1, 100},
          {2, 100},
          {3, 100},
          {4, 100},
          {5, 100},
          {6, 100},
          {7, 100},
          {8, 100},
          {9, 100},
          {10, 100}},
         10,
         true},
        {"a big burst long ago", {{0, 1'000'000}}, 12, true},
    };
    const Clock::time_point start{};
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        LowSpeedGuard guard(1024, 10s);
        guard.Start(start);
        for (const auto& [second, bytes] : c.arrivals) {
            guard.Note(bytes, start + std::chrono::seconds(second));
        }
        EXPECT_EQ(guard.TooSlow(start + std::chrono::seconds(c.probeSecond)), c.tooSlow);
    }
}

TEST(LowSpeedGuard, AStreamJustAboveTheMinimumNeverFails) {
    // 103 bytes a second is 1030 in every window of ten seconds.
    LowSpeedGuard guard(1024, 10s);
    const Clock::time_point start{};
    guard.Start(start);
    // 300 seconds make the window slide many times, so old arrivals have to be dropped correctly.
    // At second 11, for example, those from 2 to 11 count and again make 1030.
    for (int second = 1; second <= 300; ++second) {
        const Clock::time_point now = start + std::chrono::seconds(second);
        guard.Note(103, now);
        ASSERT_FALSE(guard.TooSlow(now)) << second;
        // Until the next arrival the oldest one that counts is what ends the window.
        ASSERT_GT(guard.Deadline(), now);
    }
}

TEST(LowSpeedGuard, TheDeadlineIsWhenTheWindowRunsDry) {
    const Clock::time_point start{};
    LowSpeedGuard guard(1024, 10s);
    EXPECT_EQ(guard.Deadline(), Clock::time_point::max());  // not started
    guard.Start(start);
    EXPECT_EQ(guard.Deadline(), start + 10s);
    // 600 bytes are below 1024, so the deadline stays at the end of the first window.
    guard.Note(600, start + 2s);
    EXPECT_EQ(guard.Deadline(), start + 10s);
    // Now 1200 bytes count, but only with both arrivals. The sum falls short when the one from
    // second 2 leaves, at 2 + 10 = 12.
    guard.Note(600, start + 4s);
    EXPECT_EQ(guard.Deadline(), start + 12s);
    // The arrivals at 4 and 7 make 1200 by themselves, so the window lasts until the one from
    // second 4 leaves, at 14.
    guard.Note(600, start + 7s);  // the first arrival is no longer needed
    EXPECT_EQ(guard.Deadline(), start + 14s);
    // The deadline itself already counts as too slow, and a millisecond earlier does not.
    EXPECT_FALSE(guard.TooSlow(start + 14s - 1ms));
    EXPECT_TRUE(guard.TooSlow(start + 14s));
}

TEST(LowSpeedGuard, IsOffWhenNotStartedOrSwitchedOff) {
    const Clock::time_point start{};
    LowSpeedGuard notStarted(1024, 10s);
    EXPECT_FALSE(notStarted.TooSlow(start + 1h));
    // Either a minimum of zero bytes or a window of zero length switches the guard off, even after
    // Start.
    for (LowSpeedGuard off : {LowSpeedGuard(0, 10s), LowSpeedGuard(1024, 0s)}) {
        off.Start(start);
        EXPECT_FALSE(off.TooSlow(start + 1h));
        EXPECT_EQ(off.Deadline(), Clock::time_point::max());
    }
}

}  // namespace
}  // namespace corvane
