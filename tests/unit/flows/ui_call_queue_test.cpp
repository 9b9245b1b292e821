// Workers handing calls to the windows' thread: the calls run there while the windows wait,
// and once the windows go away every call fails at once instead of blocking its worker.
#include "flows/threading/ui_call_queue.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "support/fake_dialog_view.h"

namespace corvane {
namespace {

TEST(UiCallQueue, AWorkersCallRunsOnTheWindowsThreadDuringAWait) {
    testing::FakeDialogView view;
    const std::thread::id windows = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<bool> workerDone{false};
    bool invoked = false;
    std::thread worker([&] {
        invoked = view.loop.InvokeSync([&] { ranOn = std::this_thread::get_id(); });
        workerDone = true;
        view.loop.Wake();
    });
    view.loop.WaitUntil([&] { return workerDone.load(); });
    worker.join();
    EXPECT_TRUE(invoked);
    EXPECT_EQ(ranOn, windows);
}

TEST(UiCallQueue, TheFakeWindowsRefuseCallsFromAnotherThread) {
    testing::FakeDialogView view;
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            std::thread worker([&view] { view.ShowDialog(); });
            worker.join();
        },
        "ShowDialog was called on a thread that does not own the windows");
}

TEST(UiCallQueue, OnTheWindowsThreadACallRunsAtOnce) {
    testing::FakeDialogView view;
    int runs = 0;
    EXPECT_TRUE(view.loop.InvokeSync([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

TEST(UiCallQueue, AnExceptionOfTheCallReachesTheWorker) {
    testing::FakeDialogView view;
    std::atomic<bool> workerDone{false};
    std::string caught;
    std::thread worker([&] {
        try {
            (void)view.loop.InvokeSync([] { throw std::runtime_error("refused"); });
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
        workerDone = true;
        view.loop.Wake();
    });
    view.loop.WaitUntil([&] { return workerDone.load(); });
    worker.join();
    EXPECT_EQ(caught, "refused");
}

TEST(UiCallQueue, ShuttingDownReleasesAWaitingWorkerAndRefusesLaterCalls) {
    testing::FakeDialogView view;
    std::atomic<bool> queued{false};
    std::atomic<int> ran{0};
    bool firstResult = true;
    std::thread worker([&] {
        queued = true;
        firstResult = view.loop.InvokeSync([&] { ++ran; });
    });
    // Nobody serves the call: the windows close instead.
    while (!queued.load()) {
        std::this_thread::yield();
    }
    view.loop.ShutDown();
    worker.join();
    EXPECT_FALSE(firstResult);
    EXPECT_FALSE(view.loop.InvokeSync([&] { ++ran; }));
    bool fromWorker = true;
    std::thread late([&] { fromWorker = view.loop.InvokeSync([&] { ++ran; }); });
    late.join();
    EXPECT_FALSE(fromWorker);
    EXPECT_EQ(ran.load(), 0);
}

// The windows' owner closes the queue and destroys it at once, as a view going away does,
// while a worker still waits in its call: the worker wakes to a refusal and touches nothing
// of the queue that is gone (the sanitizer builds see any touch).
TEST(UiCallQueue, AWokenCallerOutlivesTheQueue) {
    for (int round = 0; round < 20; ++round) {
        auto queue = std::make_unique<UiCallQueue>();
        std::atomic<bool> ran{false};
        bool result = true;
        UiCallQueue* const shared = queue.get();
        std::thread worker(
            [shared, &ran, &result] { result = shared->Invoke([&] { ran = true; }); });
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!queue->HasPending() && std::chrono::steady_clock::now() < bound) {
            std::this_thread::yield();
        }
        ASSERT_TRUE(queue->HasPending()) << "the worker's call never arrived";
        queue->Close();
        queue.reset();
        worker.join();
        EXPECT_FALSE(result);
        EXPECT_FALSE(ran.load());
    }
}

}  // namespace
}  // namespace corvane
