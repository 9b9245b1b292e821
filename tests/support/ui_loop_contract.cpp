// What every loop of the windows keeps, whatever draws them: workers' calls run on the
// loop's thread and fail cleanly once the windows go away, waits end through done() alone
// and wake when told.
#include "support/ui_loop_contract.h"

#include <atomic>
#include <stdexcept>
#include <thread>

namespace corvane::testing {

std::string UiLoopKindName(const ::testing::TestParamInfo<UiLoopKind>& info) {
    return info.param.name;
}

namespace {

TEST_P(UiLoopContract, AWorkersCallRunsOnTheLoopsThreadDuringAWait) {
    const std::thread::id owner = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<bool> workerDone{false};
    bool invoked = false;
    std::thread worker([&] {
        invoked = loop->InvokeSync([&] { ranOn = std::this_thread::get_id(); });
        workerDone = true;
        loop->Wake();
    });
    loop->WaitUntil([&] { return workerDone.load(); });
    worker.join();
    EXPECT_TRUE(invoked);
    EXPECT_EQ(ranOn, owner);
}

TEST_P(UiLoopContract, OnTheLoopsThreadACallRunsAtOnce) {
    int runs = 0;
    EXPECT_TRUE(loop->InvokeSync([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

TEST_P(UiLoopContract, AnExceptionOfTheCallReachesTheCaller) {
    std::atomic<bool> workerDone{false};
    std::string caught;
    std::thread worker([&] {
        try {
            (void)loop->InvokeSync([] { throw std::runtime_error("refused"); });
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
        workerDone = true;
        loop->Wake();
    });
    loop->WaitUntil([&] { return workerDone.load(); });
    worker.join();
    EXPECT_EQ(caught, "refused");
}

TEST_P(UiLoopContract, AWakeFromAnotherThreadEndsAWait) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        done = true;
        loop->Wake();
    });
    loop->WaitUntil([&] { return done.load(); });
    worker.join();
    EXPECT_TRUE(done.load());
}

// Wakes and served calls end no wait for the user; done() does.
TEST_P(UiLoopContract, AWaitForTheUserEndsOnlyThroughDone) {
    std::atomic<bool> done{false};
    std::atomic<bool> served{false};
    std::thread worker([&] {
        loop->Wake();
        // Blocks until the wait has served it, so the wake above has come and gone.
        (void)loop->InvokeSync([&] { served = true; });
        loop->Wake();
        done = true;
        loop->Wake();
    });
    loop->WaitForUser([&] { return done.load(); });
    const bool endedByDone = done.load();
    loop->ShutDown();  // releases a worker that a wait ended too early left behind
    worker.join();
    EXPECT_TRUE(endedByDone);
    EXPECT_TRUE(served.load());
}

// Between the steps of work on the loop's thread a waiting call runs, and nothing more is
// waited for.
TEST_P(UiLoopContract, HandlingPendingEventsRunsAWaitingCall) {
    std::atomic<bool> queued{false};
    std::atomic<int> ran{0};
    bool invoked = false;
    std::thread worker([&] {
        queued = true;
        invoked = loop->InvokeSync([&ran] { ++ran; });
    });
    while (!queued.load()) {
        std::this_thread::yield();
    }
    // The call is queued once the worker waits in it; look until it has run.
    for (int look = 0; look < 100000 && ran.load() == 0; ++look) {
        loop->HandlePendingEvents();
        std::this_thread::yield();
    }
    if (ran.load() == 0) {
        loop->ShutDown();  // releases the worker, and the checks below fail
    }
    worker.join();
    EXPECT_TRUE(invoked);
    EXPECT_EQ(ran.load(), 1);
}

TEST_P(UiLoopContract, OnceShutDownEveryCallFailsWithoutRunning) {
    loop->ShutDown();
    loop->ShutDown();
    std::atomic<bool> ran{false};
    bool fromWorker = true;
    std::thread worker([&] { fromWorker = loop->InvokeSync([&] { ran = true; }); });
    worker.join();
    EXPECT_FALSE(fromWorker);
    EXPECT_FALSE(loop->InvokeSync([&] { ran = true; })) << "on the loop's thread too";
    EXPECT_FALSE(ran.load());
}

TEST_P(UiLoopContract, ACallWaitingWhenTheLoopShutsDownFails) {
    std::atomic<bool> queued{false};
    std::atomic<bool> ran{false};
    bool invoked = true;
    std::thread worker([&] {
        queued = true;
        invoked = loop->InvokeSync([&] { ran = true; });
    });
    // Nobody serves the call: the windows go away instead.
    while (!queued.load()) {
        std::this_thread::yield();
    }
    loop->ShutDown();
    worker.join();
    EXPECT_FALSE(invoked);
    EXPECT_FALSE(ran.load());
    loop->ShutDown();
    EXPECT_FALSE(loop->InvokeSync([&] { ran = true; }));
    EXPECT_FALSE(ran.load());
}

}  // namespace
}  // namespace corvane::testing
