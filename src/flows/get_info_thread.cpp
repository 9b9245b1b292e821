#include "flows/get_info_thread.h"

#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "download/client_proxy.h"
#include "flows/dialog_port.h"
#include "flows/run_context.h"
#include "net/http_client.h"
#include "text/encoding.h"
#include "text/string_utils.h"
#include "updateinfo/package_address.h"
#include "updateinfo/publisher_signature.h"
#include "updateinfo/scrambler.h"
#include "updateinfo/version_document_choice.h"
#include "updateinfo/zip_package_reader.h"

namespace corvane {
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
    Retrieval(RunContext& context, TGetInfoThread& thread)
        : context_(context), thread_(thread), settings_(context.Retrieval) {}

    void Run() {
        thread_.Result = true;
        const std::shared_ptr<HttpClient> client = MakeClient(context_);
        // Declared after the client so that the reference is cleared before it goes.
        const ActiveHttpClientScope active(context_.ActiveHttpClient, client);
        client_ = client.get();

        MirrorList& mirrors = context_.Mirrors;
        std::size_t next = 0;
        std::size_t start = StartIndex(mirrors.size());
        bool reserveUsed = false;
        int timeouts = 0;
        // With no list and no test server the first source is the reserve list.
        bool haveSource = context_.Config.TestServer || !mirrors.empty();
        std::string url;
        if (context_.Config.TestServer) {
            url = TestServerPackageUrl(context_.Config.TestServerHost, Guid());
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
    const std::string& Guid() const { return context_.Config.GameGUID; }
    bool Exiting() const { return context_.ExitRequested.load(); }

    std::size_t StartIndex(std::size_t count) {
        if (count == 0) {
            return 0;
        }
        if (settings_.FixedStartIndex) {
            return *settings_.FixedStartIndex % count;
        }
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(context_.Random);
    }

    void Note(const std::string& url, std::string_view outcome) {
        if (settings_.Record != nullptr) {
            settings_.Record->Attempts.push_back({url, std::string(outcome)});
        }
    }

    void Fail(const std::string& text) {
        thread_.ResultText = text;
        thread_.Result = false;
        thread_.DocumentVerified = false;
    }

    // One attempt at a source; empty when it succeeded, else what comes next.
    std::optional<NextStep> Attempt(const std::string& url, int& timeouts) {
        thread_.Url = url;
        // The readers look into the package buffers, which are about to change.
        infoReader_.reset();
        parserReader_.reset();
        try {
            client_->Disconnect();
            infoPackage_.clear();
            infoPackage_ = client_->Get(url, settings_.PackageCap);
            if (Exiting()) {
                return NextStep::Stop;
            }
            client_->Disconnect();
            parserPackage_.clear();
            parserPackage_ = client_->Get(ParserPackageUrl(url), settings_.PackageCap);
            if (context_.Config.ForceTimeout) {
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

    void PauseUnlessExiting(std::chrono::milliseconds pause) {
        const auto until = std::chrono::steady_clock::now() + pause;
        while (!Exiting() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Replaces the mirrors by the reserve list; false when it cannot be had. The text of
    // the last failed attempt stays the result either way.
    bool FetchReserveList(MirrorList& mirrors) {
        const std::string url = DecodeReserveListUrl(settings_.ReserveListUrlBase64);
        std::string text;
        try {
            client_->Disconnect();
            text = client_->GetText(url, kReserveListMaxBytes);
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
            settings_.Record->ReserveList = RetrievalStep{url, std::string(outcome)};
        }
    }

    // Runs after a successful attempt, which left both readers.
    void Process() {
        try {
            thread_.ResultText = ChosenDocument();
            infoReader_.reset();
            UpdateParserCode();
            thread_.DocumentVerified = true;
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
        auto chosen = ChooseVersionDocument(package.EntryNames(), context_.Config.GameVer);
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
        const TLocalizer& texts = context_.Texts();
        ZipPackageReader& package = *infoReader_;
        const auto entries = ChooseEntries(package);
        if (!entries) {
            throw RetrievalFailure(texts.InvalidFile);
        }
        extracted_ = package.ReadEntry(entries->document, settings_.PackageCap);
        const std::string signature = package.ReadEntry(entries->signature, kSignatureEntryCap);
        // The signature covers this game, the entry's name and the entry as stored, so it is
        // checked before anything of the text is believed.
        if (!VerifyPublisherSignatureInPlace(
                SignedMessageHead::VersionInfoDocument(Guid(), entries->name), extracted_,
                signature, context_.TrustedPublisherKeys)) {
            throw RetrievalFailure(texts.InvalidFile);
        }
        std::string text = DecodeDocument(extracted_);
        if (ContainsHtmlTag(text)) {
            throw RetrievalFailure(texts.InvalidFile);
        }
        return text;
    }

    void UpdateParserCode() {
        const TLocalizer& texts = context_.Texts();
        ZipPackageReader& package = *parserReader_;
        const auto codeEntry = package.FindEntry(kParserEntry, true);
        if (!codeEntry) {
            throw RetrievalFailure(texts.InvalidParserCode);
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
        if (!signatureEntry ||
            !VerifyPublisherSignatureInPlace(SignedMessageHead::ParserCode(Guid()), code,
                                             package.ReadEntry(*signatureEntry, kSignatureEntryCap),
                                             context_.TrustedPublisherKeys)) {
            throw RetrievalFailure(texts.InvalidParserCode);
        }
        context_.ParserCodeBuffer = std::move(code);
    }

    RunContext& context_;
    TGetInfoThread& thread_;
    const RetrievalSettings& settings_;
    HttpClient* client_ = nullptr;
    std::string infoPackage_;    // A
    std::string parserPackage_;  // B
    std::string extracted_;      // C
    // Readers of A and B from the last attempt, holding the entries the evaluation reads.
    std::optional<ZipPackageReader> infoReader_;
    std::optional<ZipPackageReader> parserReader_;
};

}  // namespace

TGetInfoThread::TGetInfoThread(RunContext& context) : context_(context) {}

TGetInfoThread::~TGetInfoThread() {
    Join();
}

void TGetInfoThread::Start(std::function<void()> onFinished) {
    thread_ = std::thread([this, onFinished = std::move(onFinished)] {
        try {
            Execute();
        } catch (const std::exception& error) {
            // Nothing may leave the thread, which would end the program: should even the
            // failure's text find no memory, the short one of our own needs none.
            Result = false;
            DocumentVerified = false;
            try {
                ResultText = FailureText(error);
            } catch (const std::bad_alloc&) {
                ResultText = kOutOfMemory;
            }
        } catch (...) {
            ResultText = "Unknown error";
            Result = false;
            DocumentVerified = false;
        }
        finished_.store(true);
        if (onFinished) {
            onFinished();
        }
    });
}

void TGetInfoThread::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TGetInfoThread::Execute() {
    // Buffers, names and the client live in the retrieval and go with it, on this thread.
    Retrieval(context_, *this).Run();
}

GetInfoResult RunGetInfoThread(RunContext& context, DialogPort& port) {
    auto worker = std::make_unique<TGetInfoThread>(context);
    worker->ResultText.clear();
    worker->Result = false;
    worker->DocumentVerified = false;
    worker->Start([&port] { port.Wake(); });
    port.WaitUntil([&] { return worker->Finished(); });
    worker->Join();
    GetInfoResult result{std::move(worker->ResultText), worker->Result, worker->DocumentVerified};
    worker.reset();
    return result;
}

}  // namespace corvane
