// What the user does to stop a worker reaches it: the dialog's Cancel on the progress page,
// the dialog's close and the progress window's Escape each cancel the running worker's token,
// whose stops (a request's disconnect, a script's halt) run at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace corvane
