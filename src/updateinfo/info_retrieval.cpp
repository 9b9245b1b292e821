#include "updateinfo/info_retrieval.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "updateinfo/failover_step.h"
#include "updateinfo/package_address.h"
#include "updateinfo/package_verification.h"
#include "updateinfo/update_info_error.h"
#include "updateinfo/zip_package_reader.h"

namespace corvane {
namespace {

constexpr std::string_view kOk = "ok";

// Short enough for any string's own space: setting it needs no memory.
constexpr const char* kOutOfMemory = "Out of memory";

// The text a failure leaves as the result; running out of memory is said in words.
std::string FailureText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return kOutOfMemory;
    }
    return error.what();
}

class Retrieval {
  public:
    Retrieval(const RetrievalInput& input, RetrievalResult& result, CancelToken& token,
              HttpClient& client)
        : input_(input), result_(result), token_(token), client_(client) {}

    void Run() {
        result_.result = true;
        MirrorList& mirrors = result_.mirrors;
        std::size_t next = 0;
        std::size_t start = StartIndex(mirrors.size());
        bool reserveUsed = false;
        int timeouts = 0;
        // With no list and no test server the first source is the reserve list.
        bool haveSource = input_.testServerHost.has_value() || !mirrors.empty();
        std::string url;
        if (input_.testServerHost) {
            url = TestServerPackageUrl(*input_.testServerHost, Guid());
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
    const std::string& Guid() const { return input_.gameGuid; }
    // The run's exit and the dialog's cancel both arrive through the token.
    bool Exiting() const { return token_.Cancelled(); }

    std::size_t StartIndex(std::size_t count) {
        if (count == 0) {
            return 0;
        }
        if (input_.fixedStartIndex) {
            return *input_.fixedStartIndex % count;
        }
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(result_.random);
    }

    void Note(const std::string& url, std::string_view outcome) {
        result_.record.attempts.push_back({url, std::string(outcome), {}});
    }

    void Fail(const std::string& text) {
        result_.resultText = text;
        result_.result = false;
        result_.documentVerified = false;
    }

    // A failure that no other source would cure.
    NextStep StopAfter(const std::string& url, const std::exception& error) {
        Fail(FailureText(error));
        Note(url, FailureText(error));
        return NextStep::Stop;
    }

    // One attempt at a source; empty when it succeeded, else what comes next.
    std::optional<NextStep> Attempt(const std::string& url, int& timeouts) {
        result_.url = url;
        // The readers look into the package buffers, which are about to change.
        infoReader_.reset();
        parserReader_.reset();
        try {
            client_.Disconnect();
            infoPackage_.clear();
            infoPackage_ = client_.Get(url, input_.packageCap);
            if (Exiting()) {
                return NextStep::Stop;
            }
            client_.Disconnect();
            parserPackage_.clear();
            parserPackage_ = client_.Get(ParserPackageUrl(url), input_.packageCap);
            if (input_.forcedPause) {
                PauseUnlessExiting(*input_.forcedPause);
            }
            infoReader_.emplace(infoPackage_, url);
            infoReader_->TestAllEntries(input_.packageCap,
                                        DocumentEntries(*infoReader_, input_.gameVersion));
            parserReader_.emplace(parserPackage_, ParserPackageUrl(url));
            parserReader_->TestAllEntries(input_.packageCap, ParserEntries(*parserReader_));
        } catch (const HttpError& error) {
            Fail(error.what());
            Note(url, error.what());
            return StepAfter(error, timeouts);
        } catch (const UpdateInfoError& error) {
            if (error.Kind() != UpdateInfoErrorKind::Package) {
                return StopAfter(url, error);
            }
            Fail(error.what());
            Note(url, error.what());
            return NextStep::NextSource;
        } catch (const std::exception& error) {
            return StopAfter(url, error);
        }
        Note(url, kOk);
        return std::nullopt;
    }

    // Sleeps without a slice to poll in: the token's cancel wakes it.
    void PauseUnlessExiting(std::chrono::milliseconds pause) {
        std::mutex mutex;
        std::condition_variable cancelled;
        // The stop takes the lock, so its wake cannot fall between a look and the wait.
        const CancelToken::Registration stop = token_.OnCancel([&] {
            const std::lock_guard lock(mutex);
            cancelled.notify_all();
        });
        std::unique_lock lock(mutex);
        cancelled.wait_for(lock, pause, [this] { return Exiting(); });
    }

    // Replaces the mirrors by the reserve list; false when it cannot be had. The text of
    // the last failed attempt stays the result either way.
    bool FetchReserveList(MirrorList& mirrors) {
        const std::string url = DecodeReserveListUrl(input_.reserveListUrlBase64);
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
        result_.record.reserveList = RetrievalStep{url, std::string(outcome), {}};
    }

    // Runs after a successful attempt, which left both readers and noted itself last.
    void Process() {
        try {
            PackageVerifier verifier(input_, result_.record.attempts.back());
            result_.resultText = verifier.VerifiedDocument(*infoReader_);
            infoReader_.reset();
            result_.parserCode = verifier.VerifiedParserCode(*parserReader_);
            result_.documentVerified = true;
        } catch (const std::exception& error) {
            Fail(FailureText(error));
        }
    }

    const RetrievalInput& input_;
    RetrievalResult& result_;
    CancelToken& token_;
    HttpClient& client_;
    std::string infoPackage_;    // A
    std::string parserPackage_;  // B
    // Readers of A and B from the last attempt, holding the entries the verification reads.
    std::optional<ZipPackageReader> infoReader_;
    std::optional<ZipPackageReader> parserReader_;
};

// Runs `body` and turns whatever it throws into the result's failure. Should even the
// failure's text find no memory, the short one of our own needs none.
template <typename Body>
void Execute(RetrievalResult& result, Body&& body) noexcept {
    try {
        body();
    } catch (const std::exception& error) {
        result.result = false;
        result.documentVerified = false;
        try {
            result.resultText = FailureText(error);
        } catch (const std::bad_alloc&) {
            result.resultText = kOutOfMemory;
        }
    } catch (...) {
        result.resultText = "Unknown error";
        result.result = false;
        result.documentVerified = false;
    }
}

// The result before the first step: the list and the random state are carried through.
RetrievalResult FreshResult(RetrievalInput& input) noexcept {
    RetrievalResult result;
    result.mirrors = std::move(input.mirrors);
    result.random = input.random;
    return result;
}

}  // namespace

RetrievalResult RetrieveUpdateInfo(RetrievalInput input, CancelToken& token,
                                   HttpClient& client) noexcept {
    RetrievalResult result = FreshResult(input);
    Execute(result, [&] { Retrieval(input, result, token, client).Run(); });
    return result;
}

RetrievalResult UnstartedRetrieval(RetrievalInput input,
                                   const std::exception_ptr& failure) noexcept {
    RetrievalResult result = FreshResult(input);
    Execute(result, [&] {
        if (failure) {
            std::rethrow_exception(failure);
        }
    });
    return result;
}

}  // namespace corvane
