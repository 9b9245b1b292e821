#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "flows/threading/active_cancel_scope.h"
#include "flows/threading/worker_thread.h"
#include "net/active_http_client.h"

namespace corvane {

struct GetInfoJob;
struct KeepAliveWait;
struct RunContext;

// What a retrieval hands back: the chosen document's text, or the text of the failure.
struct GetInfoResult {
    std::string ResultText;
    bool Result = false;  // true until an attempt failed, even when a later one succeeded
    // Whether ResultText is the chosen document, its signature checked. Only then is it read
    // as a document: a failure's text holds what a mirror said (a reason phrase, an entry
    // name), and a lone CR in it would start a new line of a forged document.
    bool documentVerified = false;
};

// The worker that fetches the version-info and parser packages. Start() hands it copies of
// what it reads of the run, its cancel token and its HTTP client (both published as the
// run's ActiveCancel and ActiveHttpClient until it has ended or been given up on); it touches
// nothing of the run itself, so a worker given up on at the end of the run harms nothing.
// Join() hands what it found (the fields below, the run's MirrorList and ParserCodeBuffer,
// the retrieval's record) to the run. Made, started and joined on one thread.
class TGetInfoThread {
  public:
    explicit TGetInfoThread(RunContext& context);
    // Cancels a worker still running and waits for it kWorkerShutdownWait at most; what it
    // found is not used.
    ~TGetInfoThread();
    TGetInfoThread(const TGetInfoThread&) = delete;
    TGetInfoThread& operator=(const TGetInfoThread&) = delete;

    // onFinished runs on the worker's thread once Finished() is true, unless the worker
    // was given up on.
    void Start(std::function<void()> onFinished = {});
    bool Finished() const { return worker_.Finished(); }
    // Its requests end and it stops before its next step.
    void Cancel() { worker_.Cancel(); }
    // Waits for the worker to end and takes what it found.
    void Join();
    // Cancels the worker and waits for it `limit` at most. True: it ended and what it found
    // was taken. False: it was given up on, and nothing of it is taken.
    [[nodiscard]] bool Stop(std::chrono::milliseconds limit);

    // What Join() or Stop() took, handed on as one result (its text moved out).
    GetInfoResult TakeFound();

    std::string Url;
    std::string ResultText;
    bool Result = false;
    bool documentVerified = false;  // as in GetInfoResult

  private:
    void TakeResults();
    void Unpublish();

    RunContext& context_;
    std::shared_ptr<GetInfoJob> job_;
    std::optional<ActiveCancelScope> activeCancel_;
    std::optional<ActiveHttpClientScope> activeClient_;
    // Last: it is the first to go, so the scopes above outlast the worker's end.
    WorkerThread worker_;
};

// Runs one retrieval on a worker while keepAlive keeps the windows alive, and returns the
// worker's result once it has ended. The wait also ends when the run is asked to exit: the
// worker is then cancelled and waited for kWorkerShutdownWait at most, and a worker that
// still runs is given up on (the result is empty then; the run is ending anyway).
GetInfoResult RunGetInfoThread(RunContext& context, const KeepAliveWait& keepAlive);

}  // namespace corvane
