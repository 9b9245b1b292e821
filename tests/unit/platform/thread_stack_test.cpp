/*
 * Checks that work can run on a thread with a stack of a chosen size, that the stack's lower end
 * can be read, and that exceptions reach the caller.
 */
#include "platform/thread_stack.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane {
namespace {

constexpr std::size_t kStack = std::size_t{1} << 20;

TEST(ThreadStackTest, WorkRunsOnAStackOfTheSizeAsked) {
    std::uintptr_t limit = 0;
    std::uintptr_t here = 0;
    RunOnThreadWithStack(kStack, [&] {
        limit = ThreadStackLimit();
        here = CurrentStackAddress();
    });
    ASSERT_NE(limit, 0U);
    ASSERT_GT(here, limit);
    // The stack grows downwards, so the difference is the room left: at most 1048576 bytes and,
    // this early, at least half.
    EXPECT_LE(here - limit, kStack);
    EXPECT_GE(here - limit, kStack / 2);
}

TEST(ThreadStackTest, TheCallingThreadsStackEndsBelowItsFrames) {
    const std::uintptr_t limit = ThreadStackLimit();
    ASSERT_NE(limit, 0U);
    EXPECT_LT(limit, CurrentStackAddress());
}

TEST(ThreadStackTest, WhatTheWorkThrowsReachesTheCaller) {
    EXPECT_THROW(RunOnThreadWithStack(kStack, [] { throw std::runtime_error("from the work"); }),
                 std::runtime_error);
}

}  // namespace
}  // namespace corvane
