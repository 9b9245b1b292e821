// One cancel, three threads: a worker (the update check against a loopback mirror, or a
// script that makes requests), the windows' thread waiting for it, and a user whose cancel
// reaches the windows' thread while it waits, as a click does. Every round must end with the
// worker stopped and the cancel kept, wherever it landed: before the first request, between
// two, during a stalled transfer, during a script. `make tsan-test` runs these under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "flows/dialog_presenter.h"
#include "flows/get_info_thread.h"
#include "flows/get_update_info.h"
#include "flows/run_context.h"
#include "flows/threading/active_cancel_scope.h"
#include "flows/threading/worker_thread.h"
#include "flows/update/update_flows.h"
#include "net/http_client.h"
#include "script/script_engine.h"
#include "support/fake_dialog_view.h"
#include "support/loopback_mirror.h"
#include "support/raw_socket_server.h"
#include "support/temp_dir.h"
#include "text/base64.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::RawConnection;
using testing::RawSocketServer;

constexpr int kRounds = 12;
// Only bounds the test when a cancel is lost; a round that works never comes near it.
constexpr auto kLostCancel = 30s;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Answers the requests under /quick/ at once, but for its parser package, and keeps every
// other one waiting for ever; counts all of them.
class StallingMirror {
  public:
    StallingMirror()
        : server_([this](RawConnection& c) {
              for (std::string head = c.ReadRequestHead(); !head.empty();
                   head = c.ReadRequestHead()) {
                  server_.NoteRequest();
                  if (!head.starts_with("GET /quick/") ||
                      head.starts_with("GET /quick/Parser.zip")) {
                      c.WaitUntilPeerCloses();
                      return;
                  }
                  c.Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nPK..");
              }
          }) {}

    // A mirror whose version-info package comes at once and whose parser package never does.
    std::string QuickThenStalled() const { return server_.BaseUrl() + "/quick/"; }
    std::string Quick() const { return server_.BaseUrl() + "/quick/ok"; }
    bool WaitForRequests(int count) { return server_.WaitForRequests(count, kLostCancel); }
    int Requests() const { return server_.Requests(); }

  private:
    RawSocketServer server_;
};

// Where in the worker's course the user cancels.
enum class CancelPoint { AtOnce, AfterFirstRequest, DuringStalledTransfer };

// The user: waits for its moment, then has the windows' thread run the cancel, as a click on
// Cancel is handled there while the run waits. `done` tells the windows' thread that the
// click was handled.
std::thread CancelFromTheUser(testing::FakeDialogView& view, std::function<bool()> moment,
                              std::function<void()> cancel, std::atomic<bool>& done) {
    return std::thread([&view, &done, moment = std::move(moment), cancel = std::move(cancel)] {
        EXPECT_TRUE(moment()) << "the worker never reached the moment to cancel";
        EXPECT_TRUE(view.loop.InvokeSync(cancel));
        done = true;
        view.loop.Wake();
    });
}

class CancelRace : public ::testing::Test {
  protected:
    CancelRace() {
        context.Config.GameGUID = testing::kTestGameGuid;
        context.Localizer.emplace(TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "");
        context.Retrieval.fixedStartIndex = 0;
        // A lost cancel ends as read time-outs, after which the retrieval moves on to the
        // second mirror and the reserve list, both on loopback.
        context.Retrieval.connectTimeout = kLostCancel;
        context.Retrieval.readTimeout = kLostCancel;
        context.Retrieval.lowSpeedBytes = 0;
        context.Retrieval.reserveListUrlBase64 = Base64Encode(second.Url("/reserve.txt"));
        context.Retrieval.record = &record;
    }

    testing::LoopbackMirror second;
    RunContext context;
    RetrievalRecord record;
};

// The dialog's Cancel, and a close that only asks the run to exit (the main window's close
// while no window shows), both end the check's wait with the worker ended, its result taken
// and its requests stopped: the second mirror is never asked.
TEST_F(CancelRace, TheCheckEndsWhereverTheCancelLands) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const auto point = static_cast<CancelPoint>(round % 3);
        const bool exitOnly = round % 2 == 1;
        StallingMirror stalling;
        context.Mirrors = {stalling.QuickThenStalled(), second.Url("/second/")};
        context.ExitRequested = false;
        record = {};
        testing::FakeDialogView view;
        std::atomic<bool> cancelled{false};
        std::thread user = CancelFromTheUser(
            view,
            [&stalling, point] {
                switch (point) {
                    case CancelPoint::AtOnce:
                        return true;
                    case CancelPoint::AfterFirstRequest:
                        return stalling.WaitForRequests(1);
                    case CancelPoint::DuringStalledTransfer:
                        return stalling.WaitForRequests(2);
                }
                return false;
            },
            [this, exitOnly] {
                if (exitOnly) {
                    context.ExitRequested = true;
                } else {
                    CancelRunningWorker(context);
                }
            },
            cancelled);
        const GetInfoResult result = RunGetInfoThread(
            context, {[&view](const std::function<bool()>& done) { view.loop.WaitUntil(done); },
                      [&view] { view.loop.Wake(); }});
        view.loop.WaitUntil([&] { return cancelled.load(); });
        user.join();

        // Given up on, the worker would leave an empty failure and no record.
        EXPECT_TRUE(result.Result || !result.ResultText.empty()) << "the worker did not end";
        ASSERT_LE(record.attempts.size(), 1U);
        if (!record.attempts.empty()) {
            EXPECT_FALSE(result.Result);
            EXPECT_TRUE(Contains(record.attempts[0].outcome, "cancelled"))
                << record.attempts[0].outcome;
        }
        EXPECT_FALSE(result.documentVerified);
        EXPECT_EQ(context.ActiveCancel.Get(), nullptr);
        EXPECT_EQ(context.ActiveHttpClient.Get(), nullptr);
    }
    EXPECT_TRUE(second.RequestedPaths().empty());
}

// What a script worker owns; the worker may outlive the test's frame only through this.
struct ScriptWork {
    script::ScriptEngine engine;
    std::shared_ptr<HttpClient> client = std::make_shared<HttpClient>();
    script::RunResult result;
    std::atomic<bool> started{false};
};

// A script that loops in its statements, sleeps, or makes request after request (the parser
// scripts' way): the user's cancel stops it in a statement, in a Sleep slice, before a
// request or during one. The scripts never end on their own.
TEST_F(CancelRace, ARunningScriptStopsWhereverTheCancelLands) {
    StallingMirror server;
    const std::string fetchLoop =
        "var s: string; begin Started; while True do s := Fetch('" + server.Quick() + "'); end.";
    const std::vector<std::string> scripts = {
        "var i: Integer; begin Started; i := 0; while True do Inc(i); end.",
        "begin Started; Sleep(100000000); end.",
        fetchLoop,
    };
    for (int round = 0; round < kRounds; ++round) {
        const std::string& source = scripts[static_cast<std::size_t>(round) % scripts.size()];
        SCOPED_TRACE(source);
        const bool fetching = &source == &scripts.back();
        auto work = std::make_shared<ScriptWork>();
        std::string error;
        ScriptWork* const self = work.get();  // the engine's routines live in the work itself
        ASSERT_TRUE(work->engine.RegisterRoutine(
            "procedure Started;", [self](script::HostCall&) { self->started = true; }, &error));
        ASSERT_TRUE(work->engine.RegisterRoutine(
            "function Fetch(Url: string): string;",
            [self](script::HostCall& call) { call.ReturnStr(self->client->Get(call.Str(0))); },
            &error));
        work->engine.AddModule("race", source);
        ASSERT_TRUE(work->engine.Compile()) << work->engine.Errors().front().message;

        WorkerThread worker;
        work->engine.SetCancelToken(worker.Token());
        work->client->SetCancelToken(worker.Token());
        testing::FakeDialogView view;
        std::atomic<bool> cancelled{false};
        // Later rounds let more requests pass before the cancel.
        const int cancelAfter = server.Requests() + 1 + round % 4;
        {
            const ActiveCancelScope activeCancel(context.ActiveCancel, worker.Token());
            const ActiveHttpClientScope activeClient(context.ActiveHttpClient, work->client);
            std::thread user = CancelFromTheUser(
                view,
                [&] {
                    if (fetching) {
                        return server.WaitForRequests(cancelAfter);
                    }
                    while (!self->started) {
                        std::this_thread::yield();
                    }
                    return true;
                },
                [this] { CancelRunningWorker(context); }, cancelled);
            worker.Start([work] { work->result = work->engine.Run(); },
                         [&view] { view.loop.Wake(); });
            // The scripts never end on their own: a lost cancel shows as a worker still
            // running once the bound has passed.
            const auto bound = std::chrono::steady_clock::now() + kLostCancel;
            view.loop.WaitUntil([&] {
                return cancelled.load() &&
                       (worker.Finished() || std::chrono::steady_clock::now() > bound);
            });
            user.join();
            ASSERT_TRUE(worker.JoinFor(0ms)) << "the cancel was lost";
        }
        EXPECT_FALSE(work->result.ok);
        // In a statement the script stops; in a request, the request's failure stops it.
        EXPECT_TRUE(work->result.cancelled || Contains(work->result.message, "cancelled"))
            << work->result.exceptionClass << ": " << work->result.message;
    }
}

// The download's parser script writes the variables it shares with the program, over and
// over, while the user looks at the pages (each switch words the install button with the
// update's size), cancels (back to the update page) and closes (the ignore question names
// the update's version). The script works on the attempt's own copies: nothing of the run is
// touched by two threads, and once the worker has ended its last values are the run's.
TEST(DownloadRace, CancelAndCloseWhileTheScriptWritesItsSharedVariables) {
    constexpr std::int32_t kOfferedSize = 1000;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        testing::TempDir dir;
        RunContext context;
        context.Config.Mode = RunMode::UPDATER;
        context.Config.Lang = TUpdaterLanguage::ulEng;
        context.Config.GameGUID = testing::kTestGameGuid;
        context.Localizer.emplace(TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "Game X");
        context.UpdateState = UpdateStateKind::Available;
        context.Info.Version = 12;
        context.Info.AllowIgnore = true;
        context.Info.HasPatchLinks = true;
        context.Info.PatchName = "patch.exe";
        context.Info.PatchSize = kOfferedSize;
        // Never reached (the script never ends), but an update without a digest is not
        // even tried.
        context.Info.PatchFileSha256 = std::string(64, '0');
        context.Info.PatchLinks = {{"Nowhere", "http://127.0.0.1:9/none", "", false}};
        context.PatchFilePath = dir.Path() / "patch.exe";
        context.ParserCodeBuffer =
            "var i: Integer;\n"
            "begin\n"
            "  ShowMessage('started');\n"
            "  i := 0;\n"
            "  while True do begin\n"
            "    i := i + 1;\n"
            "    PatchSize := 2000 + i mod 1000;\n"
            "    UpdateVer := 13;\n"
            "    PatchName := 'patch-' + IntToStr(i mod 1000) + '.exe';\n"
            "  end;\n"
            "end.\n";

        testing::FakeDialogView view;
        DialogPresenter::Services services;
        // A check that leaves the windows as they are.
        services.check = [](RunContext&) {
            CheckOutcome nothing;
            nothing.runEnded = true;
            return nothing;
        };
        services.shell = [](const ShellExecuteRequest&) { return ShellRunResult{true, {}}; };
        services.decimalSeparator = ".";
        DialogPresenter presenter(context, view, view.loop, std::move(services));
        UpdateFlows flows(context, presenter, view.loop, {});
        presenter.SetUpdateActions(&flows);
        presenter.ShowDialog();
        presenter.ShowPage(DialogPage::Checking);
        presenter.ShowPage(DialogPage::Information);

        // A lost cancel would leave the script running for ever: the watchdog ends it, and
        // the test fails.
        std::mutex watchMutex;
        std::condition_variable watchEnd;
        bool flowOver = false;
        bool watchdogFired = false;
        std::thread watchdog([&] {
            std::unique_lock lock(watchMutex);
            if (!watchEnd.wait_for(lock, kLostCancel, [&] { return flowOver; })) {
                watchdogFired = true;
                CancelRunningWorker(context);
            }
        });

        int looks = 0;
        std::function<void()> user;
        user = [&] {
            if (view.boxes.empty()) {
                // The script has not begun its writes yet: look again.
                std::this_thread::sleep_for(1ms);
                view.duringWait.push_front(user);
                return;
            }
            if (++looks < 20) {
                presenter.ShowPage(DialogPage::Information);
                presenter.ShowPage(DialogPage::Progress);
                std::this_thread::sleep_for(1ms);
                view.duringWait.push_front(user);
                return;
            }
            presenter.OnButtonPressed(DialogButton::CancelOk);
            EXPECT_EQ(presenter.ActivePage(), DialogPage::Information);
            EXPECT_TRUE(presenter.OnDialogCloseAsked());
        };
        view.duringWait.push_back(user);
        presenter.OnButtonPressed(DialogButton::Download);
        {
            const std::lock_guard lock(watchMutex);
            flowOver = true;
        }
        watchEnd.notify_all();
        watchdog.join();

        EXPECT_FALSE(watchdogFired) << "the cancel was lost";
        EXPECT_TRUE(presenter.DialogClosed());
        EXPECT_TRUE(context.ExitRequested.load());
        EXPECT_EQ(context.ActiveCancel.Get(), nullptr);
        // The ignore question was asked while the script ran, about the offered version.
        ASSERT_EQ(view.boxes.size(), 2U);
        EXPECT_EQ(view.boxes[1].request.caption, context.Texts().IgnoreMsgCaption);
        // What the script left became the run's once its worker had ended.
        EXPECT_EQ(context.Info.Version, 13);
        EXPECT_GE(context.Info.PatchSize, 2000);
        EXPECT_TRUE(context.Info.PatchName.starts_with("patch-")) << context.Info.PatchName;
        EXPECT_FALSE(fs::exists(context.PatchFilePath));
    }
}

// A worker that does not heed its token: the end of the run waits for it a bounded time and
// gives up; the worker then runs on with only what it owns, after the object that started it
// is gone, and its onFinished (which reaches the starter's frame) never runs. A worker that
// heeds the token ends within the wait and reports its end.
TEST(WorkerShutdown, TheWaitForAWorkerIsBoundedAndAWorkerGivenUpOnHarmsNothing) {
    struct Owned {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::promise<void> ended;
        std::string written;
    };
    auto owned = std::make_shared<Owned>();
    std::future<void> ended = owned->ended.get_future();
    bool finishedRan = false;  // on this frame, which a given-up worker must never reach
    {
        WorkerThread worker;
        worker.Start(
            [owned] {
                owned->released.wait();
                owned->written = "still its own";
                owned->ended.set_value();
            },
            [&finishedRan] { finishedRan = true; });
        worker.Cancel();
        EXPECT_FALSE(worker.JoinFor(1ms));
    }
    owned->release.set_value();
    ASSERT_EQ(ended.wait_for(kLostCancel), std::future_status::ready);
    EXPECT_EQ(owned->written, "still its own");
    EXPECT_FALSE(finishedRan);

    WorkerThread heeding;
    std::atomic<bool> reported{false};
    heeding.Start(
        [token = heeding.Token()] {
            while (!token->Cancelled()) {
                std::this_thread::yield();
            }
        },
        [&reported] { reported = true; });
    heeding.Cancel();
    EXPECT_TRUE(heeding.JoinFor(kLostCancel));
    EXPECT_TRUE(heeding.Finished());
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace corvane
