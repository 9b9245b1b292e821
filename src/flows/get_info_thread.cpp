#include "flows/get_info_thread.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <random>
#include <stdexcept>

#include "download/client_proxy.h"
#include "flows/run_context.h"
#include "install/run_and_wait.h"
#include "net/http_client.h"
#include "text/encoding.h"
#include "text/string_utils.h"
#include "updateinfo/package_address.h"
#include "updateinfo/publisher_signature.h"
#include "updateinfo/scrambler.h"
#include "updateinfo/version_document_choice.h"
#include "updateinfo/zip_package_reader.h"

namespace corvane {

// What one retrieval reads and what it leaves, owned by the worker and by the
// TGetInfoThread that started it together: a worker given up on keeps it alive alone.
struct GetInfoJob {
    // Copied from the run when the worker starts.
    RunConfig Config;
    RetrievalSettings Settings;  // its Record points at `Record` below
    std::string InvalidFileText;
    std::string InvalidParserCodeText;
    std::vector<PublisherPublicKey> TrustedPublisherKeys;
    MirrorList Mirrors;  // replaced by the reserve list when that is used
    std::mt19937 Random;
    std::shared_ptr<CancelToken> Token;
    std::shared_ptr<HttpClient> Client;

    // What it leaves.
    RetrievalRecord Record;
    std::string Url;
    std::string ResultText;
    bool Result = false;
    bool DocumentVerified = false;
    std::optional<std::string> ParserCode;  // set when the parser code was verified
};

namespace {

constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:19.0) Gecko/20100101 Firefox/19.0";
constexpr const char* kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* kAcceptLanguage = "ru-RU,ru;q=0.8,en-US;q=0.5,en;q=0.3";
constexpr std::uint64_t kSignatureEntryCap = 4096;
constexpr std::string_view kParserEntry = "Parser.bin";
constexpr std::string_view kParserSignatureEntry = "Parser.sig";
constexpr std::string_view kOk = "ok";

// A failure of the processing after a good attempt, worded by the text table.
class RetrievalFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class NextStep { NextSource, SameSourceAgain, Stop };

// Short enough for any string's own space: setting it needs no memory.
constexpr const char* kOutOfMemory = "Out of memory";

// The text a failure leaves as the result; running out of memory is said in words.
std::string FailureText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return kOutOfMemory;
    }
    return error.what();
}

bool ContainsHtmlTag(std::string_view text) {
    return ContainsIgnoreCase(text, "<HTML>");
}

// The document is UTF-16LE up to its end or its first U+0000.
std::string DecodeDocument(std::string_view bytes) {
    std::size_t end = bytes.size() - bytes.size() % 2;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\0' && bytes[i + 1] == '\0') {
            end = i;
            break;
        }
    }
    return Utf16LeBytesToUtf8(bytes.substr(0, end));
}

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

// The error table: what a failed attempt leads to, by the kind of error alone.
NextStep StepAfter(const HttpError& error, int& timeouts) {
    switch (error.Kind()) {
        case HttpErrorKind::HostNotFound:
        case HttpErrorKind::AddressNotAvailable:
        case HttpErrorKind::ConnectionClosed:
        case HttpErrorKind::TransportSetup:
        case HttpErrorKind::TlsUnavailable:
            return NextStep::NextSource;
        case HttpErrorKind::HttpStatus:
            return error.StatusCode() == 404 ? NextStep::NextSource : NextStep::Stop;
        case HttpErrorKind::ConnectTimeout:
        case HttpErrorKind::ReadTimeout:
            ++timeouts;
            return timeouts <= 2 ? NextStep::SameSourceAgain : NextStep::NextSource;
        case HttpErrorKind::SocketError:
        case HttpErrorKind::TlsFailure:
        case HttpErrorKind::Cancelled:
        case HttpErrorKind::SizeCapExceeded:
        case HttpErrorKind::Other:
            break;
    }
    return NextStep::Stop;
}

class Retrieval {
  public:
    explicit Retrieval(GetInfoJob& job)
        : job_(job), settings_(job.Settings), client_(*job.Client) {}

    void Run() {
        job_.Result = true;
        MirrorList& mirrors = job_.Mirrors;
        std::size_t next = 0;
        std::size_t start = StartIndex(mirrors.size());
        bool reserveUsed = false;
        int timeouts = 0;
        // With no list and no test server the first source is the reserve list.
        bool haveSource = job_.Config.TestServer || !mirrors.empty();
        std::string url;
        if (job_.Config.TestServer) {
            url = TestServerPackageUrl(job_.Config.TestServerHost, Guid());
        } else if (haveSource) {
            url = InfoPackageUrl(mirrors[start], Guid());
        }

        while (true) {
            if (haveSource) {
                if (Exiting()) {
                    return;
                }
                std::optional<NextStep> step = Attempt(url, timeouts);
                if (!step) {
                    break;  // the attempt succeeded
                }
                if (Exiting() || *step == NextStep::Stop) {
                    return;
                }
                if (*step == NextStep::SameSourceAgain) {
                    continue;
                }
            }
            haveSource = true;
            if (next == start) {
                ++next;
            }
            if (next < mirrors.size()) {
                url = InfoPackageUrl(mirrors[next], Guid());
                ++next;
                continue;
            }
            if (reserveUsed || Exiting() || !FetchReserveList(mirrors)) {
                return;
            }
            reserveUsed = true;
            start = StartIndex(mirrors.size());
            url = InfoPackageUrl(mirrors[start], Guid());
            next = 0;
        }
        Process();
    }

  private:
    const std::string& Guid() const { return job_.Config.GameGUID; }
    // The run's exit and the dialog's cancel both arrive through the token.
    bool Exiting() const { return job_.Token->Cancelled(); }

    std::size_t StartIndex(std::size_t count) {
        if (count == 0) {
            return 0;
        }
        if (settings_.FixedStartIndex) {
            return *settings_.FixedStartIndex % count;
        }
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(job_.Random);
    }

    void Note(const std::string& url, std::string_view outcome) {
        if (settings_.Record != nullptr) {
            settings_.Record->Attempts.push_back({url, std::string(outcome), {}});
        }
    }

    // The attempt just made found a package whose signature does not pass.
    void NoteSignatureProblem(std::string_view entry, SignatureVerdict verdict) {
        if (settings_.Record != nullptr && !settings_.Record->Attempts.empty()) {
            settings_.Record->Attempts.back().SignatureProblem =
                DescribeSignatureProblem(entry, verdict, job_.TrustedPublisherKeys);
        }
    }

    void Fail(const std::string& text) {
        job_.ResultText = text;
        job_.Result = false;
        job_.DocumentVerified = false;
    }

    // One attempt at a source; empty when it succeeded, else what comes next.
    std::optional<NextStep> Attempt(const std::string& url, int& timeouts) {
        job_.Url = url;
        // The readers look into the package buffers, which are about to change.
        infoReader_.reset();
        parserReader_.reset();
        try {
            client_.Disconnect();
            infoPackage_.clear();
            infoPackage_ = client_.Get(url, settings_.PackageCap);
            if (Exiting()) {
                return NextStep::Stop;
            }
            client_.Disconnect();
            parserPackage_.clear();
            parserPackage_ = client_.Get(ParserPackageUrl(url), settings_.PackageCap);
            if (job_.Config.ForceTimeout) {
                PauseUnlessExiting(settings_.ForcedPause);
            }
            infoReader_.emplace(infoPackage_, url);
            infoReader_->TestAllEntries(settings_.PackageCap, DocumentEntries(*infoReader_));
            parserReader_.emplace(parserPackage_, ParserPackageUrl(url));
            parserReader_->TestAllEntries(settings_.PackageCap, ParserEntries(*parserReader_));
        } catch (const HttpError& error) {
            Fail(error.what());
            Note(url, error.what());
            return StepAfter(error, timeouts);
        } catch (const ZipPackageError& error) {
            Fail(error.what());
            Note(url, error.what());
            return NextStep::NextSource;
        } catch (const std::exception& error) {
            Fail(FailureText(error));
            Note(url, FailureText(error));
            return NextStep::Stop;
        }
        Note(url, kOk);
        return std::nullopt;
    }

    // Sleeps without a slice to poll in: the token's cancel wakes it.
    void PauseUnlessExiting(std::chrono::milliseconds pause) {
        std::mutex mutex;
        std::condition_variable cancelled;
        // The stop takes the lock, so its wake cannot fall between a look and the wait.
        const CancelToken::Registration stop = job_.Token->OnCancel([&] {
            const std::lock_guard lock(mutex);
            cancelled.notify_all();
        });
        std::unique_lock lock(mutex);
        cancelled.wait_for(lock, pause, [this] { return Exiting(); });
    }

    // Replaces the mirrors by the reserve list; false when it cannot be had. The text of
    // the last failed attempt stays the result either way.
    bool FetchReserveList(MirrorList& mirrors) {
        const std::string url = DecodeReserveListUrl(settings_.ReserveListUrlBase64);
        std::string text;
        try {
            client_.Disconnect();
            text = client_.GetText(url, kReserveListMaxBytes);
        } catch (const std::exception& error) {
            NoteReserveList(url, FailureText(error));
            return false;
        }
        if (text.empty()) {
            NoteReserveList(url, "The reserve list is empty");
            return false;
        }
        if (ContainsHtmlTag(text)) {
            NoteReserveList(url, "The reserve list is an HTML page");
            return false;
        }
        TStrArr reserve = ReserveListMirrors(text);
        if (reserve.empty()) {
            NoteReserveList(url, "The reserve list names no http or https address");
            return false;
        }
        NoteReserveList(url, kOk);
        ClearMirrorList(mirrors);
        for (auto& line : reserve) {
            AddMirror(mirrors, std::move(line));
        }
        return true;
    }

    void NoteReserveList(const std::string& url, std::string_view outcome) {
        if (settings_.Record != nullptr) {
            settings_.Record->ReserveList = RetrievalStep{url, std::string(outcome), {}};
        }
    }

    // Runs after a successful attempt, which left both readers.
    void Process() {
        try {
            job_.ResultText = ChosenDocument();
            infoReader_.reset();
            UpdateParserCode();
            job_.DocumentVerified = true;
        } catch (const std::exception& error) {
            Fail(FailureText(error));
        }
    }

    // The chosen document: its entry name, and its entry's and its signature's index.
    struct ChosenEntries {
        std::string name;
        std::size_t document = 0;
        std::size_t signature = 0;
    };

    // Empty when the package has no document to choose or the chosen one has no signature.
    std::optional<ChosenEntries> ChooseEntries(const ZipPackageReader& package) const {
        auto chosen = ChooseVersionDocument(package.EntryNames(), job_.Config.GameVer);
        if (!chosen) {
            return std::nullopt;
        }
        const auto documentEntry = package.FindEntry(*chosen, false);
        const auto signatureEntry = package.FindEntry(*chosen + ".sig", false);
        if (!documentEntry || !signatureEntry) {
            return std::nullopt;
        }
        return ChosenEntries{std::move(*chosen), *documentEntry, *signatureEntry};
    }

    // What the evaluation will read is kept from the CRC test instead of inflated again.
    std::vector<std::size_t> DocumentEntries(const ZipPackageReader& package) const {
        const auto entries = ChooseEntries(package);
        if (!entries) {
            return {};
        }
        return {entries->document, entries->signature};
    }

    static std::vector<std::size_t> ParserEntries(const ZipPackageReader& package) {
        std::vector<std::size_t> entries;
        for (const std::string_view name : {kParserEntry, kParserSignatureEntry}) {
            if (const auto entry = package.FindEntry(name, true)) {
                entries.push_back(*entry);
            }
        }
        return entries;
    }

    std::string ChosenDocument() {
        ZipPackageReader& package = *infoReader_;
        const auto entries = ChooseEntries(package);
        if (!entries) {
            const auto chosen = ChooseVersionDocument(package.EntryNames(), job_.Config.GameVer);
            if (chosen && !package.FindEntry(*chosen + ".sig", false)) {
                NoteSignatureProblem(*chosen + ".sig", SignatureVerdict::Missing);
            }
            throw RetrievalFailure(job_.InvalidFileText);
        }
        extracted_ = package.ReadEntry(entries->document, settings_.PackageCap);
        const std::string signature = package.ReadEntry(entries->signature, kSignatureEntryCap);
        // The signature covers this game, the entry's name and the entry as stored, so it is
        // checked before anything of the text is believed.
        const SignatureVerdict verdict = CheckPublisherSignatureInPlace(
            SignedMessageHead::VersionInfoDocument(Guid(), entries->name), extracted_, signature,
            job_.TrustedPublisherKeys);
        if (verdict != SignatureVerdict::Valid) {
            NoteSignatureProblem(entries->name + ".sig", verdict);
            throw RetrievalFailure(job_.InvalidFileText);
        }
        std::string text = DecodeDocument(extracted_);
        if (ContainsHtmlTag(text)) {
            throw RetrievalFailure(job_.InvalidFileText);
        }
        return text;
    }

    void UpdateParserCode() {
        ZipPackageReader& package = *parserReader_;
        const auto codeEntry = package.FindEntry(kParserEntry, true);
        if (!codeEntry) {
            throw RetrievalFailure(job_.InvalidParserCodeText);
        }
        extracted_.clear();
        extracted_ = package.ReadEntry(*codeEntry, settings_.PackageCap);
        // Unscrambled where it lies: each byte is read before its place is written, and a
        // second buffer of the code's size would only cost fresh memory.
        std::string code = std::move(extracted_);
        extracted_.clear();
        const ScramblerParams& params = settings_.Scrambler;
        auto* bytes = reinterpret_cast<unsigned char*>(code.data());
        UnscrambleBytes(bytes, code.size(), bytes, params.Multiplier, params.Addend,
                        params.StartKey, code.size());
        const auto signatureEntry = package.FindEntry(kParserSignatureEntry, true);
        const SignatureVerdict verdict =
            signatureEntry ? CheckPublisherSignatureInPlace(
                                 SignedMessageHead::ParserCode(), code,
                                 package.ReadEntry(*signatureEntry, kSignatureEntryCap),
                                 job_.TrustedPublisherKeys)
                           : SignatureVerdict::Missing;
        if (verdict != SignatureVerdict::Valid) {
            NoteSignatureProblem(kParserSignatureEntry, verdict);
            throw RetrievalFailure(job_.InvalidParserCodeText);
        }
        job_.ParserCode = std::move(code);
    }

    GetInfoJob& job_;
    const RetrievalSettings& settings_;
    HttpClient& client_;
    std::string infoPackage_;    // A
    std::string parserPackage_;  // B
    std::string extracted_;      // C
    // Readers of A and B from the last attempt, holding the entries the evaluation reads.
    std::optional<ZipPackageReader> infoReader_;
    std::optional<ZipPackageReader> parserReader_;
};

// Runs on the worker: the job is all it touches. A client that could not be made fails the
// retrieval here, as any failure of the worker does. Nothing may leave the thread, and
// should even the failure's text find no memory, the short one of our own needs none.
void Execute(GetInfoJob& job, const std::exception_ptr& setupFailure) {
    try {
        if (setupFailure) {
            std::rethrow_exception(setupFailure);
        }
        Retrieval(job).Run();
    } catch (const std::exception& error) {
        job.Result = false;
        job.DocumentVerified = false;
        try {
            job.ResultText = FailureText(error);
        } catch (const std::bad_alloc&) {
            job.ResultText = kOutOfMemory;
        }
    } catch (...) {
        job.ResultText = "Unknown error";
        job.Result = false;
        job.DocumentVerified = false;
    }
}

}  // namespace

TGetInfoThread::TGetInfoThread(RunContext& context) : context_(context) {}

TGetInfoThread::~TGetInfoThread() = default;

void TGetInfoThread::Start(std::function<void()> onFinished) {
    auto job = std::make_shared<GetInfoJob>();
    job->Config = context_.Config;
    job->Settings = context_.Retrieval;
    if (context_.Retrieval.Record != nullptr) {
        job->Record = *context_.Retrieval.Record;
    }
    job->Settings.Record = &job->Record;
    const TLocalizer& texts = context_.Texts();
    job->InvalidFileText = texts.InvalidFile;
    job->InvalidParserCodeText = texts.InvalidParserCode;
    job->TrustedPublisherKeys = context_.TrustedPublisherKeys;
    job->Mirrors = context_.Mirrors;
    job->Random = context_.Random;
    job->Token = worker_.Token();
    std::exception_ptr setupFailure;
    try {
        job->Client = MakeClient(context_);
        job->Client->SetCancelToken(job->Token);
    } catch (...) {
        setupFailure = std::current_exception();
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
    worker_.Start([job, setupFailure] { Execute(*job, setupFailure); }, std::move(onFinished));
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
    GetInfoJob& job = *job_;
    Url = std::move(job.Url);
    ResultText = std::move(job.ResultText);
    Result = job.Result;
    DocumentVerified = job.DocumentVerified;
    context_.Mirrors = std::move(job.Mirrors);
    context_.Random = job.Random;
    if (job.ParserCode) {
        context_.ParserCodeBuffer = std::move(*job.ParserCode);
    }
    if (context_.Retrieval.Record != nullptr) {
        *context_.Retrieval.Record = std::move(job.Record);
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
