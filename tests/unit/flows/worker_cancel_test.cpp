// What the user does to stop a worker reaches it: the dialog's Cancel on the progress page,
// the dialog's close and the progress window's Escape each cancel the running worker's token,
// whose stops (a request's disconnect, a script's halt) run at once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "flows/threading/active_cancel_scope.h"
#include "model/cancel_token.h"
#include "unit/flows/presenter_fixture.h"

namespace corvane {
namespace {

class WorkerCancel : public testing::PresenterTest {};

TEST_F(WorkerCancel, CancelCloseAndEscapeCancelTheRunningWorker) {
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"Cancel on the progress page",
         [this] {
             Start();
             Offer();
             presenter->ShowPage(DialogPage::Progress);
             presenter->OnButtonPressed(DialogButton::CancelOk);
         }},
        {"the dialog's close",
         [this] {
             Start();
             EXPECT_TRUE(presenter->OnDialogCloseAsked());
         }},
        {"Escape on the progress window",
         [this] {
             Make(RunMode::LAUNCHER);
             presenter->ShowProgressWindow();
             presenter->OnProgressSkip();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.reset();
        context.ExitRequested = false;
        auto token = std::make_shared<CancelToken>();
        int stops = 0;
        const CancelToken::Registration stop = token->OnCancel([&stops] { ++stops; });
        {
            const ActiveCancelScope active(context.ActiveCancel, token);
            c.act();
        }
        EXPECT_TRUE(token->Cancelled());
        EXPECT_EQ(stops, 1);
    }
}

TEST_F(WorkerCancel, WithNoWorkerRunningTheCancelReachesNothing) {
    EXPECT_FALSE(context.ActiveCancel.Cancel());
    CancelRunningWorker(context);
    auto token = std::make_shared<CancelToken>();
    { const ActiveCancelScope active(context.ActiveCancel, token); }
    // A worker that has ended is out of reach: its token stays as it was.
    CancelRunningWorker(context);
    EXPECT_FALSE(token->Cancelled());
}

// A worker started while another one is still ending (a check behind a cancelled download):
// when the inner one ends, the outer one is the one Cancel and close reach again.
TEST_F(WorkerCancel, AnEndingScopePublishesAgainTheTokenItFound) {
    auto outer = std::make_shared<CancelToken>();
    auto inner = std::make_shared<CancelToken>();
    {
        const ActiveCancelScope outerScope(context.ActiveCancel, outer);
        {
            const ActiveCancelScope innerScope(context.ActiveCancel, inner);
            EXPECT_EQ(context.ActiveCancel.Get(), inner);
        }
        EXPECT_EQ(context.ActiveCancel.Get(), outer);
        CancelRunningWorker(context);
    }
    EXPECT_TRUE(outer->Cancelled());
    EXPECT_FALSE(inner->Cancelled());
    EXPECT_EQ(context.ActiveCancel.Get(), nullptr);
}

// Stops that cancel a token again, their own included (a stop that asks the run to stop its
// running worker, which is the worker the stop belongs to), return at once.
TEST_F(WorkerCancel, AStopMayCancelItsOwnToken) {
    auto token = std::make_shared<CancelToken>();
    int stops = 0;
    struct Stops {
        CancelToken::Registration again;
        CancelToken::Registration throughTheRun;
    };
    auto registered = std::make_unique<Stops>();
    registered->again = token->OnCancel([token = token.get(), &stops] {
        ++stops;
        token->Cancel();
    });
    const ActiveCancelScope active(context.ActiveCancel, token);
    registered->throughTheRun = token->OnCancel([this] { CancelRunningWorker(context); });
    auto returned = std::make_shared<std::promise<void>>();
    std::future<void> cancelled = returned->get_future();
    std::thread([token, returned] {
        token->Cancel();
        returned->set_value();
    }).detach();
    // A deadlocked cancel never returns: its registrations are left alone, since ending one
    // would wait for it too, and the test ends.
    if (cancelled.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        (void)registered.release();
        FAIL() << "the cancel deadlocked";
    }
    EXPECT_TRUE(token->Cancelled());
    EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace corvane
