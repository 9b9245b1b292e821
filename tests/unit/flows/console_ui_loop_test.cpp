// The console's loop keeps the contract of every loop, and lets whoever sits in front of it
// act while it waits.
#include "flows/console_ui_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ui_loop_contract.h"

namespace corvane {
namespace {

using testing::UiLoopContract;

// Runs the shared loop contract against ConsoleUiLoop, then checks what the loop tells its
// optional actor. ScriptedActor logs each callback into one list and offers acts through a
// counter, so a single comparison covers the order across both kinds of wait, pending events and
// shutdown. The last test checks that an exception thrown by an act gets out of the wait.
INSTANTIATE_TEST_SUITE_P(Console, UiLoopContract,
                         ::testing::Values(testing::UiLoopKind{
                             "Console", [] { return std::make_unique<ConsoleUiLoop>(); }}),
                         testing::UiLoopKindName);

// Acts at once in each wait until its script is used up; writes down what the loop tells.
class ScriptedActor final : public ConsoleUiLoop::Actor {
  public:
    std::vector<std::string> seen;
    int actsLeft = 0;

    void WaitBegins(ConsoleUiLoop::Wait wait) override {
        seen.emplace_back(wait == ConsoleUiLoop::Wait::User ? "user" : "worker");
    }
    void HandlingPendingEvents() override { seen.emplace_back("pending"); }
    void PendingEventsHandled() override { seen.emplace_back("handled"); }
    void ShuttingDown() override { seen.emplace_back("shutdown"); }
    std::optional<ConsoleUiLoop::Clock::time_point> NextActDue(
        ConsoleUiLoop::Wait /*wait*/) override {
        // No value means no act is due, while the current time makes one due at once. The counter
        // is what stops the acts, since Act lowers it by one each time.
        if (actsLeft == 0) {
            return std::nullopt;
        }
        return ConsoleUiLoop::Clock::now();
    }
    void Act(ConsoleUiLoop::Wait wait) override {
        --actsLeft;
        seen.emplace_back(wait == ConsoleUiLoop::Wait::User ? "act user" : "act worker");
    }
};

TEST(ConsoleUiLoop, TheActorActsInEachLookUntilDoneAndHearsEveryCall) {
    ScriptedActor actor;
    ConsoleUiLoop loop(&actor);
    actor.actsLeft = 2;
    int looks = 0;
    // Two looks fail before the third ends the wait, which leaves room for both scripted acts.
    loop.WaitForUser([&] { return ++looks == 3; });
    loop.HandlePendingEvents();
    actor.actsLeft = 1;
    // Here the act itself fulfils the condition by taking actsLeft from 1 to 0; without it the
    // wait would not end.
    loop.WaitUntil([&] { return actor.actsLeft == 0; });
    loop.ShutDown();
    EXPECT_EQ(actor.seen,
              (std::vector<std::string>{"user", "act user", "act user", "pending", "handled",
                                        "worker", "act worker", "shutdown"}));
}

TEST(ConsoleUiLoop, WhatAnActThrowsEndsTheWaitAndReachesItsCaller) {
    class Refusing final : public ConsoleUiLoop::Actor {
      public:
        std::optional<ConsoleUiLoop::Clock::time_point> NextActDue(
            ConsoleUiLoop::Wait /*wait*/) override {
            return ConsoleUiLoop::Clock::now();
        }
        void Act(ConsoleUiLoop::Wait /*wait*/) override { throw std::runtime_error("stuck"); }
    } actor;
    ConsoleUiLoop loop(&actor);
    // The condition stays false, so the exception is the only way out.
    EXPECT_THROW(loop.WaitForUser([] { return false; }), std::runtime_error);
}

}  // namespace
}  // namespace corvane
