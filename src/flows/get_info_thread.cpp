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
    RetrievalInput input;
    std::shared_ptr<CancelToken> token;
    std::shared_ptr<HttpClient> client;
    std::exception_ptr setupFailure;  // set when the client could not be made

    // What it leaves.
    RetrievalResult result;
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
    client->SetConnectTimeout(context.Retrieval.connectTimeout);
    client->SetReadTimeout(context.Retrieval.readTimeout);
    client->SetLowSpeedLimit(context.Retrieval.lowSpeedBytes, context.Retrieval.lowSpeedWindow);
    client->SetMemoryCap(context.Retrieval.packageCap);
    client->SetCaFile(context.Retrieval.caFile);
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
    input.reserveListUrlBase64 = settings.reserveListUrlBase64;
    input.trustedKeys = context.TrustedPublisherKeys;
    input.scrambler = settings.scrambler;
    input.packageCap = settings.packageCap;
    if (config.ForceTimeout) {
        input.forcedPause = settings.forcedPause;
    }
    input.fixedStartIndex = settings.fixedStartIndex;
    input.random = context.Random;
    const TLocalizer& texts = context.Texts();
    input.invalidFileText = texts.InvalidFile;
    input.invalidParserCodeText = texts.InvalidParserCode;
    return input;
}

// Runs on the worker: the job is all it touches. A client that could not be made fails the
// retrieval here, as any failure of the worker does.
void Execute(GetInfoJob& job) {
    if (job.setupFailure) {
        job.result = UnstartedRetrieval(std::move(job.input), job.setupFailure);
    } else {
        job.result = RetrieveUpdateInfo(std::move(job.input), *job.token, *job.client);
    }
}

}  // namespace

TGetInfoThread::TGetInfoThread(RunContext& context) : context_(context) {}

TGetInfoThread::~TGetInfoThread() = default;

void TGetInfoThread::Start(std::function<void()> onFinished) {
    auto job = std::make_shared<GetInfoJob>();
    job->input = MakeInput(context_);
    job->token = worker_.Token();
    try {
        job->client = MakeClient(context_);
        job->client->SetCancelToken(job->token);
    } catch (...) {
        job->setupFailure = std::current_exception();
    }
    job_ = job;
    // Published before the thread starts, so that no cancel can miss the worker.
    activeCancel_.emplace(context_.ActiveCancel, job->token);
    if (job->client) {
        activeClient_.emplace(context_.ActiveHttpClient, job->client);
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
    RetrievalResult& result = job_->result;
    Url = std::move(result.url);
    ResultText = std::move(result.resultText);
    Result = result.result;
    documentVerified = result.documentVerified;
    context_.Mirrors = std::move(result.mirrors);
    context_.Random = result.random;
    if (result.parserCode) {
        context_.ParserCodeBuffer = std::move(*result.parserCode);
    }
    if (RetrievalRecord* record = context_.Retrieval.record) {
        // The run's record keeps what earlier retrievals noted.
        for (RetrievalStep& step : result.record.attempts) {
            record->attempts.push_back(std::move(step));
        }
        if (result.record.reserveList) {
            record->reserveList = std::move(result.record.reserveList);
        }
    }
    job_.reset();
}

GetInfoResult TGetInfoThread::TakeFound() {
    return {std::move(ResultText), Result, documentVerified};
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
    return worker.TakeFound();
}

}  // namespace corvane
