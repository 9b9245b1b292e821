#include "flows/get_info_thread.h"

#include <chrono>
#include <exception>
#include <memory>
#include <utility>

#include "download/client_proxy.h"
#include "flows/run_context.h"
#include "install/run_and_wait.h"
#include "net/http_client.h"
#include "updateinfo/info_retrieval.h"
#include "updateinfo/retrieval_input.h"

namespace corvane {

// What one retrieval reads and what it leaves, owned by the worker and by the
// TGetInfoThread that started it together: a worker given up on keeps it alive alone.
struct GetInfoJob {
    // Copied from the run when the worker starts.
    RetrievalInput Input;
    std::shared_ptr<CancelToken> Token;
    std::shared_ptr<HttpClient> Client;
    std::exception_ptr SetupFailure;  // set when the client could not be made

    // What it leaves.
    RetrievalResult Result;
};

namespace {

constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:19.0) Gecko/20100101 Firefox/19.0";
constexpr const char* kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* kAcceptLanguage = "ru-RU,ru;q=0.8,en-US;q=0.5,en;q=0.3";

std::shared_ptr<HttpClient> MakeClient(RunContext& context) {
    auto client = std::make_shared<HttpClient>();
    client->SetUserAgent(kUserAgent);
    client->SetAccept(kAccept);
    client->SetAcceptLanguage(kAcceptLanguage);
    client->SetFollowRedirects(true);
    client->SetConnectTimeout(context.Retrieval.ConnectTimeout);
    client->SetReadTimeout(context.Retrieval.ReadTimeout);
    client->SetLowSpeedLimit(context.Retrieval.LowSpeedBytes, context.Retrieval.LowSpeedWindow);
    client->SetMemoryCap(context.Retrieval.PackageCap);
    client->SetCaFile(context.Retrieval.CaFile);
    client->SetProxy(ClientProxy(context.Proxy));
    return client;
}

RetrievalInput MakeInput(const RunContext& context) {
    const RunConfig& config = context.Config;
    const RetrievalSettings& settings = context.Retrieval;
    RetrievalInput input;
    input.gameGuid = config.GameGUID;
    input.gameVersion = config.GameVer;
    input.mirrors = context.Mirrors;
    if (config.TestServer) {
        input.testServerHost = config.TestServerHost;
    }
    input.reserveListUrlBase64 = settings.ReserveListUrlBase64;
    input.trustedKeys = context.TrustedPublisherKeys;
    input.scrambler = settings.Scrambler;
    input.packageCap = settings.PackageCap;
    if (config.ForceTimeout) {
        input.forcedPause = settings.ForcedPause;
    }
    input.fixedStartIndex = settings.FixedStartIndex;
    input.random = context.Random;
    const TLocalizer& texts = context.Texts();
    input.invalidFileText = texts.InvalidFile;
    input.invalidParserCodeText = texts.InvalidParserCode;
    return input;
}

// Runs on the worker: the job is all it touches. A client that could not be made fails the
// retrieval here, as any failure of the worker does.
void Execute(GetInfoJob& job) {
    if (job.SetupFailure) {
        job.Result = UnstartedRetrieval(std::move(job.Input), job.SetupFailure);
    } else {
        job.Result = RetrieveUpdateInfo(std::move(job.Input), *job.Token, *job.Client);
    }
}

}  // namespace

TGetInfoThread::TGetInfoThread(RunContext& context) : context_(context) {}

TGetInfoThread::~TGetInfoThread() = default;

void TGetInfoThread::Start(std::function<void()> onFinished) {
    auto job = std::make_shared<GetInfoJob>();
    job->Input = MakeInput(context_);
    job->Token = worker_.Token();
    try {
        job->Client = MakeClient(context_);
        job->Client->SetCancelToken(job->Token);
    } catch (...) {
        job->SetupFailure = std::current_exception();
    }
    job_ = job;
    // Published before the thread starts, so that no cancel can miss the worker.
    activeCancel_.emplace(context_.ActiveCancel, job->Token);
    if (job->Client) {
        activeClient_.emplace(context_.ActiveHttpClient, job->Client);
    }
    if (context_.ExitRequested.load()) {
        worker_.Cancel();
    }
    worker_.Start([job] { Execute(*job); }, std::move(onFinished));
}

void TGetInfoThread::Join() {
    worker_.Join();
    TakeResults();
}

bool TGetInfoThread::Stop(std::chrono::milliseconds limit) {
    worker_.Cancel();
    if (!worker_.JoinFor(limit)) {
        // The job is the worker's alone from now on.
        Unpublish();
        job_.reset();
        return false;
    }
    TakeResults();
    return true;
}

void TGetInfoThread::TakeResults() {
    Unpublish();
    if (!job_) {
        return;
    }
    RetrievalResult& result = job_->Result;
    Url = std::move(result.url);
    ResultText = std::move(result.resultText);
    Result = result.result;
    DocumentVerified = result.documentVerified;
    context_.Mirrors = std::move(result.mirrors);
    context_.Random = result.random;
    if (result.parserCode) {
        context_.ParserCodeBuffer = std::move(*result.parserCode);
    }
    if (RetrievalRecord* record = context_.Retrieval.Record) {
        // The run's record keeps what earlier retrievals noted.
        for (RetrievalStep& step : result.record.Attempts) {
            record->Attempts.push_back(std::move(step));
        }
        if (result.record.ReserveList) {
            record->ReserveList = std::move(result.record.ReserveList);
        }
    }
    job_.reset();
}

void TGetInfoThread::Unpublish() {
    activeClient_.reset();
    activeCancel_.reset();
}

GetInfoResult RunGetInfoThread(RunContext& context, const KeepAliveWait& keepAlive) {
    TGetInfoThread worker(context);
    worker.Start([&keepAlive] { keepAlive.wake(); });
    keepAlive.wait([&] { return worker.Finished() || context.ExitRequested.load(); });
    if (!worker.Finished()) {
        if (!worker.Stop(kWorkerShutdownWait)) {
            return {};
        }
    } else {
        worker.Join();
    }
    return {std::move(worker.ResultText), worker.Result, worker.DocumentVerified};
}

}  // namespace corvane
