/*
 * Runs blocking HTTP and HTTPS requests on one libcurl easy handle driven by a multi handle, which
 * also keeps connections for reuse. A request resets the transfer and reply state with
 * BeginTransfer(), puts the current settings on the handle with ApplySettings(), picks its method
 * and then calls Perform(). While the poll loop runs, libcurl's callbacks parse headers, deliver
 * the body, report progress and record failures in the shared transfer state. CompleteOrThrow()
 * then turns that state and libcurl's result into a normal return or an exception. The reply's
 * details stay readable until the next request begins. The mutex covers the pool and the cancel
 * flags and not the settings, which belong to the requesting thread.
 */
#include "net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>

#include "net/curl_handles.h"
#include "net/low_speed_guard.h"
#include "net/tls_support.h"
#include "net/transfer_failure.h"
#include "text/encoding.h"
#include "text/hex_text.h"
#include "text/string_utils.h"
#include "text/text_format.h"

namespace corvane {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kDefaultUserAgent[] = "Mozilla/5.0 (compatible; Corvane)";
constexpr long kDefaultMaxRedirects = 15;
// The longest error page read to its end.
constexpr std::size_t kErrorBodyLimit = std::size_t{64} * 1024;
// How long one wait of the poll loop lasts when no deadline of ours is closer; libcurl
// shortens it for its own timers, and Disconnect() wakes it at once.
constexpr int kIdlePollMs = 1000;
// Shared by the check before a transfer and the cancel within one, so that both report the same
// text.
constexpr const char* kCancelledMessage = "The request was cancelled";

void EnsureCurlInitialised() {
    // The static runs the global start once, even when several threads build their first client
    // together. A failed result is kept too, so later clients throw the same error without a new
    // attempt.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) {
        throw HttpError(
            HttpErrorKind::TransportSetup,
            FormatText("The transfer library could not start: %s", {curl_easy_strerror(result)}),
            "");
    }
}

// Removes "user:password@" from an address before it goes into a message.
std::string AddressForMessage(const std::string& url) {
    const std::size_t schemeEnd = url.find("://");
    const std::size_t authorityStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    const std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    // Searching backwards takes the last "@" of the authority, so a password that itself contains
    // "@" is removed whole.
    const std::size_t at =
        url.rfind('@', authorityEnd == std::string::npos ? url.size() : authorityEnd);
    // An "@" before the authority is no user data, so the address is returned unchanged.
    if (at == std::string::npos || at < authorityStart) {
        return url;
    }
    return url.substr(0, authorityStart) + url.substr(at + 1);
}

bool IsHttpsUrl(const std::string& url) {
    return StartsWithIgnoreCase(url, "https:");
}

std::string TrimLine(std::string_view line) {
    // Makes a copy, because libcurl's header data is valid just during the callback and still
    // carries its line end.
    return std::string(TrimControlAndSpace(line));
}

// Where the body of the final reply goes.
enum class SinkKind { Memory, Stream, None };

}  // namespace

// Holds the settings, the libcurl handles, the last reply and the running transfer. Its address is
// given to libcurl as the callbacks' user pointer, so the object must stay where it is; HttpClient
// keeps it on the heap.
struct HttpClient::Impl {
    // Settings.
    std::string userAgent = kDefaultUserAgent;
    std::string accept;
    std::string acceptLanguage;
    std::string referer;
    // Used for the form-line Post() alone. A multipart form leaves the header to libcurl, which
    // has to add the part boundary.
    std::string contentType;
    std::vector<HttpHeader> customHeaders;
    bool followRedirects = true;
    long maxRedirects = kDefaultMaxRedirects;
    // Zero leaves libcurl's own connect limit in force.
    std::chrono::milliseconds connectTimeout{0};
    // Zero turns the check for silence off; the low-speed check in WaitOrTimeOut() runs
    // regardless.
    std::chrono::milliseconds readTimeout{0};
    std::uint64_t lowSpeedBytes = kDefaultLowSpeedBytes;
    std::chrono::milliseconds lowSpeedWindow = kDefaultLowSpeedWindow;
    std::optional<HttpProxyConfig> proxy;
    std::filesystem::path caFile;
    // The CA path libcurl reports for a new handle. ApplySettings() puts it back when no file of
    // the caller's is set, since the handle would otherwise keep a path from an earlier request.
    std::string defaultCaFile;
    bool cookiesEnabled = false;
    std::uint64_t memoryCap = kDefaultMemoryCap;
    // The handlers run inside libcurl's callbacks on the requesting thread, except for the end
    // handler, which runs after the transfer.
    HttpWorkHandlers work;
    std::shared_ptr<CancelToken> cancelToken;

    CurlEasyHandle easy;
    // libcurl writes here during a transfer through a stored pointer, so the buffer has to live as
    // long as the handle uses it.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Shared with Disconnect() on other threads: the multi handle is only replaced or freed
    // under the mutex, and curl_multi_wakeup is the one call made on it from outside.
    std::mutex mutex;
    CurlMultiHandle multi;
    // True from Perform() to FinishTransfer(). While it is set, other threads may flag and wake
    // the transfer but must not replace the pool.
    bool transferActive = false;
    // Set when Disconnect() could not get a new pool; the next Perform() then makes the
    // replacement or throws.
    bool dropConnections = false;
    // Atomic because the poll loop reads it without the mutex.
    std::atomic<bool> cancelRequested{false};

    // The reply.
    long responseCode = 0;
    std::string statusLine;
    std::vector<HttpHeader> responseHeaders;
    std::string effectiveUrl;

    // State of the transfer in progress, touched only by the requesting thread.
    struct Transfer {
        std::string url;
        bool isHead = false;
        std::string bodyContentType;  // sent as Content-Type when not empty
        SinkKind sink = SinkKind::None;
        // Points at a local of RequestIntoMemory(), so it is usable until that call returns;
        // BeginTransfer() clears it for the next request.
        std::string* memory = nullptr;
        std::ostream* stream = nullptr;
        // Limits the memory sink alone; a stream receives a body of any length.
        std::uint64_t cap = 0;
        std::uint64_t received = 0;
        // Set once the headers of the reply meant for the caller are complete. Until then body
        // bytes belong to an interim reply or a redirect and are skipped.
        bool finalReply = false;
        bool errorStatus = false;
        std::size_t skippedBytes = 0;
        // Records that a read phase has begun, so that EndWork() reports an end just for a phase
        // that was opened. writeBegun does the same for the upload.
        bool readBegun = false;
        bool writeBegun = false;
        std::int64_t uploaded = 0;
        // Stays set over redirects, so the time to connect to a later hop counts against the read
        // time-out.
        bool requestSent = false;
        Clock::time_point lastActivity;
        // A placeholder; BeginTransfer() puts in a guard built from the current settings.
        LowSpeedGuard lowSpeed{0, Clock::duration::zero()};

        // Bytes went either way: the read time-out starts again and the low-speed window
        // counts them.
        void Moved(std::uint64_t bytes) {
            lastActivity = Clock::now();
            lowSpeed.Note(bytes, lastActivity);
        }
        // The reason this code stopped the transfer itself. It takes precedence over libcurl's
        // result, which would at best say that a callback failed.
        std::optional<TransferFailure> abort;
        std::string abortMessage;
        // An exception caught at the callback border, kept here until CompleteOrThrow() can throw
        // it again outside libcurl.
        std::exception_ptr handlerError;
    } transfer;

    Impl() {
        // The global start has to come before the first handle is made.
        EnsureCurlInitialised();
        CreateEasy();
        multi.reset(curl_multi_init());
        if (!multi) {
            throw HttpError(HttpErrorKind::TransportSetup,
                            "The transfer library could not create a connection pool.", "");
        }
    }

    void CreateEasy() {
        // Replaces the current handle, if there is one, together with its options and cookies.
        // Kept connections are in the multi handle and are not affected.
        easy.reset(curl_easy_init());
        if (!easy) {
            throw HttpError(HttpErrorKind::TransportSetup,
                            "The transfer library could not create a request handle.", "");
        }
        // Asked before any option is set, so the answer is the library's built-in path and not one
        // of ours. The text belongs to libcurl and is copied.
        char* caInfo = nullptr;
        if (curl_easy_getinfo(easy.get(), CURLINFO_CAINFO, &caInfo) == CURLE_OK &&
            caInfo != nullptr) {
            defaultCaFile = caInfo;
        }
    }

    // --- callbacks (no exception may cross libcurl) ---

    static std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        try {
            // libcurl takes a return value other than the number of bytes given as a failure, so 0
            // ends the transfer.
            return self->OnHeaderLine(std::string_view(data, size * count)) ? size * count : 0;
        } catch (...) {
            self->transfer.handlerError = std::current_exception();
            return 0;
        }
    }

    static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        try {
            // The explicit error code is used because a return of 0 would count as success for an
            // empty chunk.
            return self->OnBody(data, size * count) ? size * count : CURL_WRITEFUNC_ERROR;
        } catch (...) {
            self->transfer.handlerError = std::current_exception();
            return CURL_WRITEFUNC_ERROR;
        }
    }

    static int XferInfoCallback(void* user, curl_off_t, curl_off_t, curl_off_t ultotal,
                                curl_off_t ulnow) {
        auto* self = static_cast<Impl*>(user);
        try {
            // libcurl also calls this while nothing moves, so the method itself has to tell
            // progress from repetition.
            self->OnUploadProgress(ultotal, ulnow);
            return 0;
        } catch (...) {
            self->transfer.handlerError = std::current_exception();
            // A result other than 0 makes libcurl abort the transfer.
            return 1;
        }
    }

    static int PrereqCallback(void* user, char*, char*, int, int) {
        auto* self = static_cast<Impl*>(user);
        // From here on the read time-out applies: the connection is up (through the proxy
        // and the TLS handshake) and the request goes out.
        Transfer& t = self->transfer;
        // Opens the read time-out in WaitOrTimeOut(). Before this point the connect limit, which
        // libcurl enforces, is the one that applies.
        t.requestSent = true;
        t.lastActivity = Clock::now();
        // The hops of a redirect share one window: a chain of slow hops is one slow transfer.
        if (!t.lowSpeed.Started()) {
            t.lowSpeed.Start(t.lastActivity);
        }
        return CURL_PREREQFUNC_OK;
    }

    // Takes one header line at a time: a status line starts a new reply, a line with a colon is
    // stored, and the blank line closes the block. False ends the transfer.
    bool OnHeaderLine(std::string_view line) {
        Transfer& t = transfer;
        t.Moved(line.size());
        if (line.starts_with("HTTP/")) {
            // A new reply begins (after a redirect or a 100 Continue).
            statusLine = TrimLine(line);
            // Drops the headers of the previous hop, so that a caller sees those of the last reply
            // and the check for Location does not find an old one.
            responseHeaders.clear();
            t.finalReply = false;
            return true;
        }
        const std::string trimmed = TrimLine(line);
        if (!trimmed.empty()) {
            const std::size_t colon = trimmed.find(':');
            if (colon != std::string::npos) {
                responseHeaders.push_back({TrimLine(std::string_view(trimmed).substr(0, colon)),
                                           TrimLine(std::string_view(trimmed).substr(colon + 1))});
            }
            return true;
        }
        return OnHeadersComplete();
    }

    // Decides what the header block just ended means: an interim reply, a redirect to follow, an
    // error page or the reply whose body goes to the sink. Returning false refuses the body.
    bool OnHeadersComplete() {
        Transfer& t = transfer;
        long code = 0;
        curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &code);
        if (code >= 100 && code < 200) {
            return true;
        }
        // A 3xx reply is passed over just when libcurl will go on to another address. With
        // redirects off, or without a Location header, it is the final reply.
        const bool redirectHop = followRedirects && code >= 300 && code < 400 &&
                                 FindHeader(responseHeaders, "Location").has_value();
        if (redirectHop) {
            return true;
        }
        t.finalReply = true;
        if (code >= 400) {
            // The status is reported later by CompleteOrThrow(), so that a short error page can
            // still be read to its end. The sink and the read handlers are not used for it.
            t.errorStatus = true;
            return true;
        }
        if (t.isHead) {
            return true;
        }
        // Stays -1 when the server announces no length. The tests for length > 0 keep that from
        // turning into a huge unsigned number.
        curl_off_t length = -1;
        curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // Refuses an oversized reply before its body arrives. With a cap of 1000, an announced
        // 1000 bytes pass and 1001 do not.
        if (t.sink == SinkKind::Memory && length > 0 &&
            static_cast<std::uint64_t>(length) > t.cap) {
            AbortWithSizeCap();
            return false;
        }
        if (t.sink == SinkKind::Memory && length > 0) {
            // One buffer of the announced size instead of a chain of doublings, each copied
            // into fresh memory. A false length costs no more than its cap allows.
            t.memory->reserve(static_cast<std::size_t>(length));
        }
        t.readBegun = true;
        if (work.onWorkBegin) {
            // The handler is told 0 when the length is unknown.
            work.onWorkBegin(HttpWorkMode::Read, length > 0 ? length : 0);
        }
        return true;
    }

    void AbortWithSizeCap() {
        transfer.abort = TransferFailure{HttpErrorKind::SizeCapExceeded, 0};
        transfer.abortMessage =
            FormatText("The reply is larger than the limit of %d bytes", {transfer.cap});
    }

    // Receives each piece of body. Pieces of a final reply without an error status go to the sink;
    // others are counted and dropped. False ends the transfer.
    bool OnBody(const char* data, std::size_t size) {
        Transfer& t = transfer;
        t.Moved(size);
        if (t.errorStatus || !t.finalReply) {
            // An error page never reaches the caller's buffer or file. A short one is read
            // to its end, so that the connection stays usable; a long one is not worth it.
            t.skippedBytes += size;
            // The limit is 65536 bytes: after 60000 skipped bytes a piece of 16384 makes 76384 and
            // stops the reading. libcurl then reports a write error, which CompleteOrThrow() reads
            // as the HTTP status failure it stands for.
            return t.skippedBytes <= kErrorBodyLimit;
        }
        // Needed besides the check on the announced length, which may be absent or false. With a
        // cap of 100 and 90 bytes received, a piece of 16 would make 106, so none of it is
        // appended.
        if (t.sink == SinkKind::Memory && t.received + size > t.cap) {
            AbortWithSizeCap();
            return false;
        }
        t.received += size;
        if (t.sink == SinkKind::Memory) {
            t.memory->append(data, size);
        } else if (t.sink == SinkKind::Stream) {
            t.stream->write(data, static_cast<std::streamsize>(size));
            // A stream reports a failed write through its state, so it is checked after each
            // piece; otherwise the rest of the body would be lost unnoticed.
            if (!*t.stream) {
                t.abort = TransferFailure{HttpErrorKind::Other, 0};
                t.abortMessage = "The received data could not be written";
                return false;
            }
        }
        if (work.onWork) {
            // Reports the running total, not the size of this piece.
            work.onWork(HttpWorkMode::Read, static_cast<std::int64_t>(t.received));
        }
        return true;
    }

    void OnUploadProgress(curl_off_t total, curl_off_t now) {
        Transfer& t = transfer;
        // A request without a body has nothing to report, so no write phase is opened for it.
        if (total <= 0 && now <= 0) {
            return;
        }
        if (!t.writeBegun) {
            t.writeBegun = true;
            if (work.onWorkBegin) {
                work.onWorkBegin(HttpWorkMode::Write, total);
            }
        }
        // Repeated calls with the same count are not activity. If they were, a stalled transfer
        // would keep putting off its own read time-out.
        if (now != t.uploaded) {
            // When a request is sent again, the count can fall, say from 5000 to 200. That
            // restarts the read time-out but adds 0 bytes, where an unsigned difference would be
            // enormous.
            t.Moved(now > t.uploaded ? static_cast<std::uint64_t>(now - t.uploaded) : 0);
            t.uploaded = now;
            if (work.onWork) {
                work.onWork(HttpWorkMode::Write, now);
            }
        }
    }

    static std::optional<std::string> FindHeader(const std::vector<HttpHeader>& headers,
                                                 const std::string& name) {
        for (const HttpHeader& header : headers) {
            // Header names are compared without regard to case, and the first match wins when a
            // name occurs more than once.
            if (EqualsIgnoreCase(header.name, name)) {
                return header.value;
            }
        }
        return std::nullopt;
    }

    // --- request set-up ---

    template <typename Value>
    void SetOption(CURLoption option, Value value) {
        // curl_easy_setopt is variadic and cannot convert its argument, so callers must pass the
        // exact type an option expects. This is why they write 1L, cast to curl_off_t or give a
        // typed null pointer.
        const CURLcode result = curl_easy_setopt(easy.get(), option, value);
        if (result != CURLE_OK) {
            throw HttpError(
                HttpErrorKind::TransportSetup,
                FormatText("The request could not be set up: %s", {curl_easy_strerror(result)}),
                transfer.url);
        }
    }

    // Needs `proxy` to be set. Builds the address without the port, which ApplySettings() gives
    // separately.
    std::string ProxyAddress() const {
        const std::string& host = proxy->host;
        // These characters would end the host part or add user data when libcurl parses the
        // address, so a host that contains one is refused.
        if (host.find_first_of("/@?# \t\r\n") != std::string::npos) {
            throw HttpError(HttpErrorKind::TransportSetup,
                            FormatText("The proxy host \"%s\" is not a valid host name", {host}),
                            transfer.url);
        }
        // An IPv6 address needs brackets; the scheme keeps libcurl from reading a proxy type
        // out of the host text.
        const bool ipv6 = host.find(':') != std::string::npos && !host.starts_with("[");
        return "http://" + (ipv6 ? "[" + host + "]" : host);
    }

    // Options stay on the handle between requests, so each setting is written anew, also when it
    // is empty; a value from an earlier request would otherwise remain. BeginTransfer() must have
    // run, as the address and body type come from `transfer`.
    void ApplySettings(CurlSlist& headers) {
        SetOption(CURLOPT_URL, transfer.url.c_str());
        // Keeps libcurl from using signals for its time-outs, which would disturb a program with
        // several threads.
        SetOption(CURLOPT_NOSIGNAL, 1L);
        SetOption(CURLOPT_ERRORBUFFER, errorBuffer);
        // Together with the next option this confines both the first address and the targets of
        // redirects to HTTP and HTTPS.
        SetOption(CURLOPT_PROTOCOLS_STR, "http,https");
        SetOption(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        SetOption(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        SetOption(CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
        SetOption(CURLOPT_MAXREDIRS, maxRedirects);
        SetOption(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
        // The peer check tests the certificate chain, and the host check below tests that the
        // certificate belongs to the host asked for. Each leaves a gap without the other.
        SetOption(CURLOPT_SSL_VERIFYPEER, 1L);
        SetOption(CURLOPT_SSL_VERIFYHOST, 2L);
        const std::string ca = caFile.empty() ? defaultCaFile : caFile.string();
        // libcurl copies string options, so `ca` and the other temporary texts may end with this
        // method.
        SetOption(CURLOPT_CAINFO, ca.empty() ? nullptr : ca.c_str());
        SetOption(CURLOPT_USERAGENT, userAgent.c_str());
        SetOption(CURLOPT_REFERER, referer.empty() ? nullptr : referer.c_str());
        // Without this, the proxy's answer to CONNECT would reach OnHeaderLine() and be parsed as
        // a reply of the server.
        SetOption(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

        SetOption(CURLOPT_HEADERFUNCTION, &Impl::HeaderCallback);
        SetOption(CURLOPT_HEADERDATA, this);
        SetOption(CURLOPT_WRITEFUNCTION, &Impl::WriteCallback);
        SetOption(CURLOPT_WRITEDATA, this);
        // libcurl calls the progress callback just when this option is off.
        SetOption(CURLOPT_NOPROGRESS, 0L);
        SetOption(CURLOPT_XFERINFOFUNCTION, &Impl::XferInfoCallback);
        SetOption(CURLOPT_XFERINFODATA, this);
        SetOption(CURLOPT_PREREQFUNCTION, &Impl::PrereqCallback);
        SetOption(CURLOPT_PREREQDATA, this);

        if (proxy && !proxy->host.empty()) {
            const std::string address = ProxyAddress();
            SetOption(CURLOPT_PROXY, address.c_str());
            SetOption(CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
            // A port below 1 means that none was given, and 80 is used. ConnectTarget() makes the
            // same choice for its message.
            SetOption(CURLOPT_PROXYPORT, static_cast<long>(proxy->port < 1 ? 80 : proxy->port));
            // Login and password are sent when both are present. Otherwise both options are
            // cleared, so that nothing stays from an earlier request.
            const bool authenticate = !proxy->login.empty() && !proxy->password.empty();
            SetOption(CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
            SetOption(CURLOPT_PROXYUSERNAME, authenticate ? proxy->login.c_str() : nullptr);
            SetOption(CURLOPT_PROXYPASSWORD, authenticate ? proxy->password.c_str() : nullptr);
        } else {
            // An empty proxy also keeps libcurl from taking one from the environment.
            SetOption(CURLOPT_PROXY, "");
            SetOption(CURLOPT_PROXYUSERNAME, static_cast<const char*>(nullptr));
            SetOption(CURLOPT_PROXYPASSWORD, static_cast<const char*>(nullptr));
        }

        // Every request starts as a GET; the request kinds change the method afterwards.
        SetOption(CURLOPT_NOBODY, 0L);
        SetOption(CURLOPT_HTTPGET, 1L);

        if (cookiesEnabled) {
            // Setting this option starts the cookie engine, which lives in the easy handle and so
            // keeps its cookies from one request to the next.
            SetOption(CURLOPT_COOKIEFILE, "");
        }

        auto append = [&](const std::string& line) {
            if (!headers.Append(line.c_str())) {
                throw HttpError(HttpErrorKind::Other, "Out of memory for the request headers",
                                transfer.url);
            }
        };
        if (!accept.empty()) {
            append("Accept: " + accept);
        }
        if (!acceptLanguage.empty()) {
            append("Accept-Language: " + acceptLanguage);
        }
        if (!transfer.bodyContentType.empty()) {
            append("Content-Type: " + transfer.bodyContentType);
        }
        // A large POST would otherwise wait for "100 Continue" that not every server sends.
        append("Expect:");
        // Custom headers are added after those above and do not replace them: a custom "Accept"
        // stands in the list next to the one from SetAccept().
        for (const HttpHeader& header : customHeaders) {
            // libcurl sends "Name;" as a header with an empty value.
            append(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
        }
        // libcurl keeps just the pointer to this list, so the caller's CurlSlist has to outlive
        // Perform().
        SetOption(CURLOPT_HTTPHEADER, headers.Get());
    }

    // --- the transfer ---

    void BeginTransfer(const std::string& url, SinkKind sink) {
        // Starts from a fresh state, so that no pointer, failure or counter of the last request is
        // carried over. The reply fields below are cleared too, so a request that fails early does
        // not show the previous reply.
        transfer = Transfer{};
        transfer.url = url;
        transfer.sink = sink;
        transfer.lastActivity = Clock::now();
        transfer.lowSpeed = LowSpeedGuard(lowSpeedBytes, lowSpeedWindow);
        responseCode = 0;
        statusLine.clear();
        responseHeaders.clear();
        effectiveUrl.clear();
        // libcurl fills the buffer for some errors and not for others, and CurlDetail() trusts its
        // content when it is not empty.
        errorBuffer[0] = '\0';
    }

    // Runs the request prepared on the easy handle and blocks until it ends. Returns normally on
    // success and throws otherwise.
    void Perform() {
        // Catches a token cancelled beforehand, before a pool is made or the network touched.
        if (cancelToken && cancelToken->Cancelled()) {
            Fail(HttpErrorKind::Cancelled, kCancelledMessage);
        }
        {
            std::lock_guard lock(mutex);
            if (dropConnections) {
                CurlMultiHandle fresh(curl_multi_init());
                if (!fresh) {
                    throw HttpError(HttpErrorKind::TransportSetup,
                                    "The transfer library could not create a connection pool.",
                                    transfer.url);
                }
                // Assigning the new handle frees the old pool and closes its connections. The lock
                // keeps Disconnect() from using the old handle meanwhile.
                multi = std::move(fresh);
                dropConnections = false;
            }
            cancelRequested = false;
            // From here on a cancel can reach the transfer. It has to be set before the token is
            // registered below, because a cancel that finds no active transfer does nothing.
            transferActive = true;
        }
        CURLcode result = CURLE_OK;
        try {
            // Ends before FinishTransfer, so that a cancel never reaches a finished transfer.
            const CancelToken::Registration stop = StopOnCancel();
            result = RunMultiLoop();
        } catch (...) {
            // Needed on this path as well: transferActive would otherwise stay set, and later
            // calls of Disconnect() would try to cancel a transfer that is gone.
            FinishTransfer();
            throw;
        }
        FinishTransfer();
        // Runs after the state is closed, so the exceptions it throws leave the client ready for
        // another request. The easy handle still answers queries once it is off the multi handle.
        CompleteOrThrow(result);
    }

    // The token's cancel ends the transfer as Disconnect() does. A token cancelled since the
    // check in Perform() runs the stop at once, so the loop stops before the first step.
    CancelToken::Registration StopOnCancel() {
        if (!cancelToken) {
            return {};
        }
        return cancelToken->OnCancel([this] { CancelTransfer(); });
    }

    // From any thread.
    void CancelTransfer() {
        const std::lock_guard lock(mutex);
        // With no transfer running this does nothing, whereas Disconnect() would then close the
        // idle connections.
        if (transferActive) {
            CancelRunningTransfer();
        }
    }

    // Under `mutex`, while a transfer runs: the poll loop wakes and ends it as cancelled.
    void CancelRunningTransfer() {
        // The flag is set before the wake-up, so the loop finds it when it wakes. A wake-up sent
        // between two polls is not lost, since it makes the next poll return at once.
        cancelRequested = true;
        curl_multi_wakeup(multi.get());
    }

    // Runs the easy handle to its end and returns libcurl's result, or stops it early for a
    // cancel, our read time-out or a callback's verdict (recorded in `transfer.abort`).
    CURLcode RunMultiLoop() {
        // Covers a token that was cancelled while it was being registered.
        if (cancelRequested) {
            return Cancelled();
        }
        CURLMcode added = curl_multi_add_handle(multi.get(), easy.get());
        if (added != CURLM_OK) {
            throw HttpError(
                HttpErrorKind::TransportSetup,
                FormatText("The request could not be started: %s", {curl_multi_strerror(added)}),
                transfer.url);
        }
        int running = 1;
        while (true) {
            const CURLMcode performed = curl_multi_perform(multi.get(), &running);
            if (performed != CURLM_OK) {
                transfer.abort = TransferFailure{HttpErrorKind::Other, 0};
                transfer.abortMessage = curl_multi_strerror(performed);
                // CURLE_OK here does not mean success. CompleteOrThrow() looks at the recorded
                // abort or handler error before it looks at this result.
                return CURLE_OK;
            }
            // Checked before the callbacks' verdict, so a cancel is reported as such even if a
            // handler or a limit also stopped the transfer.
            if (cancelRequested) {
                return Cancelled();
            }
            if (transfer.abort || transfer.handlerError) {
                return CURLE_OK;
            }
            if (running == 0) {
                break;
            }
            const std::optional<int> waitMs = WaitOrTimeOut();
            if (!waitMs) {
                return CURLE_OK;
            }
            const CURLMcode polled = curl_multi_poll(multi.get(), nullptr, 0, *waitMs, nullptr);
            if (polled != CURLM_OK) {
                transfer.abort = TransferFailure{HttpErrorKind::Other, 0};
                transfer.abortMessage = curl_multi_strerror(polled);
                return CURLE_OK;
            }
            // Checked again after the wait, so that a woken loop leaves without one more round of
            // network work.
            if (cancelRequested) {
                return Cancelled();
            }
        }
        int pending = 0;
        // The result of a finished transfer is delivered as a message and not by
        // curl_multi_perform, so the queue is read for the one that names this handle.
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &pending)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy.get()) {
                return message->data.result;
            }
        }
        return CURLE_OK;
    }

    // How long the poll loop may wait before one of our clocks is due; empty when the read
    // time-out or the low-speed limit has struck (recorded in `transfer.abort`).
    std::optional<int> WaitOrTimeOut() {
        Transfer& t = transfer;
        // While connecting, libcurl watches the connect limit itself, so the idle wait is enough.
        if (!t.requestSent) {
            return kIdlePollMs;
        }
        const Clock::time_point now = Clock::now();
        Clock::time_point due = now + std::chrono::milliseconds(kIdlePollMs);
        if (readTimeout.count() > 0) {
            // Measured from the last byte in either direction, not from the start: a long download
            // is fine as long as data keeps coming.
            if (now - t.lastActivity >= readTimeout) {
                t.abort = TransferFailure{HttpErrorKind::ReadTimeout, 0};
                t.abortMessage = FormatText("Read timed out: no data received for %d ms",
                                            {static_cast<std::int64_t>(readTimeout.count())});
                return std::nullopt;
            }
            due = std::min(due, t.lastActivity + readTimeout);
        }
        // Catches what the test above cannot: a peer that sends a few bytes now and then restarts
        // the read time-out each time but still falls short of the low-speed minimum.
        if (t.lowSpeed.TooSlow(now)) {
            t.abort = TransferFailure{HttpErrorKind::ReadTimeout, 0};
            t.abortMessage = FormatText(
                "Read timed out: fewer than %d bytes received within %d ms",
                {t.lowSpeed.MinBytes(), static_cast<std::int64_t>(lowSpeedWindow.count())});
            return std::nullopt;
        }
        // The earliest of the idle limit, the read time-out and the low-speed deadline decides the
        // wait.
        due = std::min(due, t.lowSpeed.Deadline());
        // Rounded up, so that the loop never wakes just before a clock is due and spins.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
        // With a read time-out of 300 ms and the last byte 120.5 ms ago, 179.5 ms remain and the
        // wait is 180. A deadline already past gives 0, and the idle limit of 1000 keeps the value
        // within int.
        return static_cast<int>(std::max<std::int64_t>(wait.count(), 0));
    }

    CURLcode Cancelled() {
        transfer.abort = TransferFailure{HttpErrorKind::Cancelled, 0};
        transfer.abortMessage = kCancelledMessage;
        return CURLE_OK;
    }

    void FinishTransfer() {
        // Removing an unfinished transfer closes its connection, so nothing of a cancelled
        // or failed request is left for the next one.
        curl_multi_remove_handle(multi.get(), easy.get());
        // The lock is taken after the removal. Until transferActive is cleared, Disconnect()
        // leaves the pool alone, so the removal works on a valid handle.
        std::lock_guard lock(mutex);
        transferActive = false;
        cancelRequested = false;
    }

    // Closes the phases that were opened, the upload first. Both end here, so the end of the
    // upload is reported after the reply has been read and not when its last byte went out. With
    // `rethrow` an exception from the handler reaches the caller; without it, it is swallowed.
    void EndWork(bool rethrow) {
        auto end = [&](HttpWorkMode mode) {
            if (!work.onWorkEnd) {
                return;
            }
            if (rethrow) {
                work.onWorkEnd(mode);
                return;
            }
            try {
                work.onWorkEnd(mode);
            } catch (...) {
                // The request's own failure is the one to report.
            }
        };
        if (transfer.writeBegun) {
            // Cleared before the handler runs, so a handler that throws is not called a second
            // time for the same phase.
            transfer.writeBegun = false;
            end(HttpWorkMode::Write);
        }
        if (transfer.readBegun) {
            transfer.readBegun = false;
            end(HttpWorkMode::Read);
        }
    }

    [[noreturn]] void Fail(HttpErrorKind kind, const std::string& cause, int code = 0) {
        // The handlers hear of the end before the exception leaves, so a progress display can be
        // closed on failure too.
        EndWork(false);
        const std::string address = AddressForMessage(transfer.url);
        throw HttpError(kind, FormatText("%s (%s)", {cause, address}), transfer.url, code);
    }

    std::string CurlDetail(CURLcode result) const {
        // The buffer often names the host or the exact cause, while the fallback is a fixed text
        // for the error code.
        return errorBuffer[0] != '\0' ? std::string(errorBuffer)
                                      : std::string(curl_easy_strerror(result));
    }

    // Judges a finished transfer in order of precedence: a handler's exception, our own abort, an
    // HTTP error status, then libcurl's error. The later tests rely on the earlier ones having
    // thrown.
    void CompleteOrThrow(CURLcode result) {
        long code = 0;
        curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &code);
        // Stored before anything is thrown, so that a caller who catches the failure can still
        // read the code and the address reached.
        responseCode = code;
        char* effective = nullptr;
        if (curl_easy_getinfo(easy.get(), CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
            effective != nullptr) {
            effectiveUrl = effective;
        }

        Transfer& t = transfer;
        if (t.handlerError) {
            EndWork(false);
            std::rethrow_exception(t.handlerError);
        }
        if (t.abort) {
            Fail(t.abort->kind, t.abortMessage, t.abort->code);
        }
        // A write error is accepted here because OnBody() causes one when it gives up on a long
        // error page. Other errors, such as a broken connection, are classified below even if an
        // error status had arrived.
        if (t.errorStatus && (result == CURLE_OK || result == CURLE_WRITE_ERROR)) {
            Fail(HttpErrorKind::HttpStatus,
                 statusLine.empty() ? FormatText("HTTP status %d", {code}) : statusLine,
                 static_cast<int>(code));
        }
        if (result != CURLE_OK) {
            TransferFacts facts;
            facts.curlCode = result;
            curl_easy_getinfo(easy.get(), CURLINFO_OS_ERRNO, &facts.osErrno);
            curl_easy_getinfo(easy.get(), CURLINFO_HTTP_CONNECTCODE, &facts.proxyConnectCode);
            facts.requestSent = t.requestSent;
            facts.replyReceived = code > 0 || !statusLine.empty();
            facts.tlsAvailable = CurlSupportsTls();
            facts.httpsUrl = IsHttpsUrl(t.url);
            const TransferFailure failure = ClassifyTransferFailure(facts);
            Fail(failure.kind, DescribeFailure(failure, result), failure.code);
        }
        // Without redirects followed, a redirect reply ends here like any other.
        EndWork(true);
    }

    // "host port N" of the peer a connection was attempted to: the proxy when one is used.
    std::string ConnectTarget() const {
        if (proxy && !proxy->host.empty()) {
            return FormatText("the proxy %s port %d",
                              {proxy->host, proxy->port < 1 ? 80 : proxy->port});
        }
        std::string host;
        std::string port;
        // libcurl's own parser splits the address. If it fails or cannot be created, the message
        // falls back to "the server".
        if (CURLU* parsed = curl_url()) {
            char* part = nullptr;
            if (curl_url_set(parsed, CURLUPART_URL, transfer.url.c_str(), 0) == CURLUE_OK) {
                if (curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
                    host = part;
                    curl_free(part);
                }
                if (curl_url_get(parsed, CURLUPART_PORT, &part, CURLU_DEFAULT_PORT) == CURLUE_OK) {
                    port = part;
                    curl_free(part);
                }
            }
            curl_url_cleanup(parsed);
        }
        return host.empty() ? std::string("the server") : FormatText("%s port %s", {host, port});
    }

    // Turns a classified failure into the text for the user; Fail() adds the address.
    std::string DescribeFailure(const TransferFailure& failure, CURLcode result) const {
        std::string detail = CurlDetail(result);
        switch (failure.kind) {
            // Concerns the proxy, because an error status of the server itself has already been
            // thrown by CompleteOrThrow().
            case HttpErrorKind::HttpStatus:
                return FormatText("The proxy refused the connection with HTTP status %d",
                                  {failure.code});
            case HttpErrorKind::SocketError:
            case HttpErrorKind::AddressNotAvailable: {
                // Zero means that no system error is known, so there is no reason to add to
                // libcurl's text.
                if (failure.code == 0) {
                    return detail;
                }
                if (result == CURLE_COULDNT_CONNECT) {
                    // libcurl's own text ends in a generic "Couldn't connect to server";
                    // the system's reason says more.
                    return FormatText("Could not connect to %s: %s (socket error %d)",
                                      {ConnectTarget(),
                                       std::system_category().message(failure.code), failure.code});
                }
                return FormatText("%s (socket error %d)", {detail, failure.code});
            }
            case HttpErrorKind::ConnectionClosed:
                return FormatText("Connection closed by the server: %s", {detail});
            case HttpErrorKind::TlsUnavailable:
                return "TLS is not available: the transfer library was built without it";
            case HttpErrorKind::TlsFailure:
                return FormatText("Secure connection failed: %s", {detail});
            case HttpErrorKind::ConnectTimeout:
                return FormatText("Connection timed out after %d ms",
                                  {static_cast<std::int64_t>(connectTimeout.count())});
            case HttpErrorKind::ReadTimeout:
                return FormatText("Read timed out: no data received for %d ms",
                                  {static_cast<std::int64_t>(readTimeout.count())});
            default:
                return detail;
        }
    }

    // --- request kinds ---

    std::string RequestIntoMemory(const std::string& url, std::uint64_t cap,
                                  const std::function<void()>& setMethod,
                                  const std::string& bodyContentType = {}) {
        // Filled through `transfer.memory` while Perform() runs. If the request fails, what was
        // received is discarded with it.
        std::string body;
        BeginTransfer(url, SinkKind::Memory);
        transfer.bodyContentType = bodyContentType;
        transfer.memory = &body;
        transfer.cap = cap;
        CurlSlist headers;
        ApplySettings(headers);
        // Must follow ApplySettings(), which resets the method to GET.
        setMethod();
        Perform();
        return body;
    }
};

// Throws HttpError when libcurl or one of its handles cannot be had.
HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

// Defined here because destroying the unique_ptr needs the complete Impl type.
HttpClient::~HttpClient() = default;

void HttpClient::SetUserAgent(std::string userAgent) {
    // Like the other request settings, this is stored and reaches libcurl when the next request is
    // set up.
    impl_->userAgent = std::move(userAgent);
}
void HttpClient::SetAccept(std::string accept) {
    impl_->accept = std::move(accept);
}
void HttpClient::SetAcceptLanguage(std::string acceptLanguage) {
    impl_->acceptLanguage = std::move(acceptLanguage);
}
void HttpClient::SetReferer(std::string referer) {
    impl_->referer = std::move(referer);
}

void HttpClient::SetContentType(std::string contentType) {
    impl_->contentType = std::move(contentType);
}

const std::string& HttpClient::UserAgent() const {
    return impl_->userAgent;
}
const std::string& HttpClient::Accept() const {
    return impl_->accept;
}
const std::string& HttpClient::AcceptLanguage() const {
    return impl_->acceptLanguage;
}
const std::string& HttpClient::Referer() const {
    return impl_->referer;
}
const std::string& HttpClient::ContentType() const {
    return impl_->contentType;
}
bool HttpClient::FollowRedirects() const {
    return impl_->followRedirects;
}
int HttpClient::MaxRedirects() const {
    return static_cast<int>(impl_->maxRedirects);
}

void HttpClient::SetCustomHeader(const std::string& name, const std::string& value) {
    for (HttpHeader& header : impl_->customHeaders) {
        // An existing header keeps its place and its spelling: setting "X-Id" and then "x-id"
        // leaves one header "X-Id" with the second value. An empty value is still sent;
        // RemoveCustomHeader() is the way to drop a header.
        if (EqualsIgnoreCase(header.name, name)) {
            header.value = value;
            return;
        }
    }
    impl_->customHeaders.push_back({name, value});
}

void HttpClient::RemoveCustomHeader(const std::string& name) {
    std::erase_if(impl_->customHeaders,
                  [&](const HttpHeader& header) { return EqualsIgnoreCase(header.name, name); });
}

void HttpClient::ClearCustomHeaders() {
    impl_->customHeaders.clear();
}
const std::vector<HttpHeader>& HttpClient::CustomHeaders() const {
    return impl_->customHeaders;
}

void HttpClient::SetFollowRedirects(bool follow) {
    impl_->followRedirects = follow;
}
void HttpClient::SetMaxRedirects(int maxRedirects) {
    // Handed to libcurl as it is: 0 refuses the first redirect and -1 lifts the limit.
    impl_->maxRedirects = maxRedirects;
}
void HttpClient::SetConnectTimeout(std::chrono::milliseconds timeout) {
    // Negative times become 0, so the rest of the code has to deal with zero and positive values
    // alone.
    impl_->connectTimeout = std::max(timeout, std::chrono::milliseconds(0));
}
void HttpClient::SetReadTimeout(std::chrono::milliseconds timeout) {
    impl_->readTimeout = std::max(timeout, std::chrono::milliseconds(0));
}
void HttpClient::SetLowSpeedLimit(std::uint64_t minBytes, std::chrono::milliseconds window) {
    impl_->lowSpeedBytes = minBytes;
    impl_->lowSpeedWindow = std::max(window, std::chrono::milliseconds(0));
}
void HttpClient::SetProxy(std::optional<HttpProxyConfig> proxy) {
    impl_->proxy = std::move(proxy);
}
void HttpClient::SetCaFile(const std::filesystem::path& caFile) {
    impl_->caFile = caFile;
}

// Turning cookies off discards those gathered so far. Turning them on takes effect when the next
// request is set up.
void HttpClient::SetCookiesEnabled(bool enabled) {
    if (impl_->cookiesEnabled && !enabled) {
        // libcurl has no switch to stop a cookie engine once started; a new handle has none.
        impl_->CreateEasy();
    }
    impl_->cookiesEnabled = enabled;
}
bool HttpClient::CookiesEnabled() const {
    return impl_->cookiesEnabled;
}

void HttpClient::SetMemoryCap(std::uint64_t maxBytes) {
    impl_->memoryCap = maxBytes;
}
void HttpClient::SetWorkHandlers(HttpWorkHandlers handlers) {
    impl_->work = std::move(handlers);
}
void HttpClient::ClearWorkHandlers() {
    impl_->work = HttpWorkHandlers{};
}
void HttpClient::SetCancelToken(std::shared_ptr<CancelToken> token) {
    // A null token removes the current one; requests then end early through Disconnect(), a limit
    // or a failure.
    impl_->cancelToken = std::move(token);
}

std::string HttpClient::Get(const std::string& url) {
    return Get(url, impl_->memoryCap);
}

std::string HttpClient::Get(const std::string& url, std::uint64_t maxBytes) {
    // Passes an empty method step, since ApplySettings() already leaves the handle on GET.
    return impl_->RequestIntoMemory(url, maxBytes, [] {});
}

std::string HttpClient::GetText(const std::string& url) {
    return GetText(url, impl_->memoryCap);
}

std::string HttpClient::GetText(const std::string& url, std::uint64_t maxBytes) {
    const std::string body = Get(url, maxBytes);
    // Has to follow Get(), which fills the headers. The type read here belongs to the last reply,
    // after any redirects.
    return DecodeResponseText(body, ResponseHeader("Content-Type").value_or(""));
}

// Writes the body to the stream as it arrives, without a size limit. If the request fails midway,
// the bytes already written stay in the stream.
void HttpClient::GetToStream(const std::string& url, std::ostream& out) {
    impl_->BeginTransfer(url, SinkKind::Stream);
    impl_->transfer.stream = &out;
    CurlSlist headers;
    impl_->ApplySettings(headers);
    impl_->Perform();
}

std::string HttpClient::Post(const std::string& url, const HttpMultipartForm& form) {
    // The form is built before BeginTransfer(), so running out of memory here leaves the previous
    // reply's details in place.
    CurlMimeHandle mime(curl_mime_init(impl_->easy.get()));
    if (!mime) {
        throw HttpError(HttpErrorKind::Other, "Out of memory for the form", url);
    }
    std::vector<std::string> types;
    for (const HttpMultipartForm::Field& field : form.Fields()) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        if (part == nullptr || curl_mime_name(part, field.name.c_str()) != CURLE_OK ||
            curl_mime_data(part, field.value.data(), field.value.size()) != CURLE_OK) {
            throw HttpError(HttpErrorKind::Other, "Out of memory for the form", url);
        }
        if (!field.charset.empty()) {
            // Labels the part with the charset its bytes are said to be in; the value itself is
            // sent as given, without conversion.
            const std::string type = "text/plain; charset=" + field.charset;
            if (curl_mime_type(part, type.c_str()) != CURLE_OK) {
                throw HttpError(HttpErrorKind::Other, "Out of memory for the form", url);
            }
        }
    }
    // The handle must not keep pointing at the form once it is freed.
    struct MimeDetach {
        // A local object of this type is declared after `mime` and so is destroyed before it: the
        // handle lets go of the form first, also when the request throws.
        CURL* easy;
        ~MimeDetach() {
            // Calls libcurl directly, because SetOption() can throw and an exception from a
            // destructor would end the program.
            curl_easy_setopt(easy, CURLOPT_MIMEPOST, static_cast<curl_mime*>(nullptr));
        }
    } detach{impl_->easy.get()};
    return impl_->RequestIntoMemory(url, impl_->memoryCap,
                                    [&] { impl_->SetOption(CURLOPT_MIMEPOST, mime.get()); });
}

std::string HttpClient::Post(const std::string& url, const std::vector<std::string>& formLines) {
    std::string body;
    for (const std::string& line : formLines) {
        if (!body.empty()) {
            body += '&';
        }
        // Just the first "=" divides name from value, and later ones are encoded: "a=1 2" and
        // "b=x=y" give "a=1+2&b=x%3Dy". A line without "=" is encoded whole.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            body += UrlEncodeFormValue(line);
        } else {
            body += UrlEncodeFormValue(line.substr(0, equals)) + "=" +
                    UrlEncodeFormValue(line.substr(equals + 1));
        }
    }
    return impl_->RequestIntoMemory(
        url, impl_->memoryCap,
        [&] {
            impl_->SetOption(CURLOPT_POST, 1L);
            // The size has to be set before the body, because the copying option takes that many
            // bytes and would otherwise stop at the first zero byte.
            impl_->SetOption(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            impl_->SetOption(CURLOPT_COPYPOSTFIELDS, body.c_str());
        },
        impl_->contentType);
}

void HttpClient::Head(const std::string& url) {
    impl_->BeginTransfer(url, SinkKind::None);
    // Tells OnHeadersComplete() to expect no body, so an announced length opens no read phase.
    impl_->transfer.isHead = true;
    CurlSlist headers;
    impl_->ApplySettings(headers);
    impl_->SetOption(CURLOPT_NOBODY, 1L);
    impl_->Perform();
}

// Cancels a running request, or closes the kept connections when none runs. It does not wait: a
// cancelled request ends a little later on its own thread, with a Cancelled error.
void HttpClient::Disconnect() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->transferActive) {
        impl_->CancelRunningTransfer();
    } else {
        // No transfer runs, so nothing else uses the pool now: closing it here is safe from
        // any thread. Should a new pool not be had, the next request drops the old one.
        CurlMultiHandle fresh(curl_multi_init());
        if (fresh) {
            impl_->multi = std::move(fresh);
        } else {
            impl_->dropConnections = true;
        }
    }
}

int HttpClient::ResponseCode() const {
    return static_cast<int>(impl_->responseCode);
}
// This and the other reply accessors also work after a failed request, with whatever had arrived
// by then.
const std::string& HttpClient::ResponseStatusLine() const {
    return impl_->statusLine;
}
const std::vector<HttpHeader>& HttpClient::ResponseHeaders() const {
    return impl_->responseHeaders;
}
std::optional<std::string> HttpClient::ResponseHeader(const std::string& name) const {
    return Impl::FindHeader(impl_->responseHeaders, name);
}
const std::string& HttpClient::EffectiveUrl() const {
    return impl_->effectiveUrl;
}

std::vector<HttpCookie> HttpClient::Cookies() const {
    std::vector<HttpCookie> cookies;
    if (!impl_->cookiesEnabled) {
        return cookies;
    }
    curl_slist* raw = nullptr;
    if (curl_easy_getinfo(impl_->easy.get(), CURLINFO_COOKIELIST, &raw) != CURLE_OK) {
        return cookies;
    }
    // Takes ownership at once, so the list is freed even if copying a cookie throws.
    const std::unique_ptr<curl_slist, CurlSlistDeleter> list(raw);
    for (const curl_slist* item = raw; item != nullptr; item = item->next) {
        // Netscape cookie-file lines: domain, subdomains, path, secure, expiry, name, value.
        std::string_view line(item->data);
        HttpCookie cookie;
        constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";
        // Such lines carry the HttpOnly mark in front of the domain. It must come off before the
        // split or it would become part of the domain.
        if (line.starts_with(kHttpOnlyPrefix)) {
            cookie.httpOnly = true;
            line.remove_prefix(kHttpOnlyPrefix.size());
        }
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Splits off six fields and leaves the rest as the value, so a tab in the value survives.
        // The line ".example.com TRUE / TRUE 0 sid abc", with tabs for the spaces, gives the path
        // "/", the name "sid" and the value "abc".
        while (fields.size() < 6) {
            const std::size_t tab = line.find('\t', start);
            if (tab == std::string_view::npos) {
                break;
            }
            fields.emplace_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        if (fields.size() < 6) {
            // A line with fewer than six tabs is no complete cookie and is skipped.
            continue;
        }
        cookie.domain = fields[0];
        cookie.path = fields[2];
        cookie.secure = fields[3] == "TRUE";
        cookie.name = fields[5];
        cookie.value = std::string(line.substr(start));
        cookies.push_back(std::move(cookie));
    }
    return cookies;
}

std::size_t HttpClient::CookieCount() const {
    return Cookies().size();
}

// The index refers to a list built anew for this call, so it may name another cookie after a
// further request.
std::optional<HttpCookie> HttpClient::GetCookie(int index) const {
    std::vector<HttpCookie> cookies = Cookies();
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= cookies.size()) {
        return std::nullopt;
    }
    return std::move(cookies[static_cast<std::size_t>(index)]);
}

// Encodes byte by byte in the form style, where a space becomes "+". The text's encoding is kept:
// "é" in UTF-8 is the bytes C3 A9 and gives "%C3%A9".
std::string UrlEncodeFormValue(const std::string& value) {
    std::string encoded;
    encoded.reserve(value.size());
    for (const char c : value) {
        // char may be signed, and a negative value would break both the range tests and the shift
        // for the high digit.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
            byte == '*') {
            encoded += c;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += HexDigit(byte >> 4, HexCase::Upper);
            encoded += HexDigit(byte & 0x0F, HexCase::Upper);
        }
    }
    return encoded;
}

// Picks a conversion to UTF-8 by the charset named in the content type. Without a known name,
// DecodeText() gets the bytes alone and has to judge from them.
std::string DecodeResponseText(const std::string& body, const std::string& contentType) {
    std::string charset;
    const std::string lower = AsciiLower(contentType);
    const std::size_t at = lower.find("charset=");
    if (at != std::string::npos) {
        // Skips the 8 characters of "charset=". From text/html; Charset="UTF-8"; x=1 this leaves
        // "utf-8" once the text is lower case, cut at the semicolon and freed of quotes.
        charset = lower.substr(at + 8);
        charset = charset.substr(0, charset.find_first_of("; \t"));
        std::erase(charset, '"');
    }
    if (charset == "utf-8" || charset == "utf8") {
        // The label is checked against the bytes: valid text is returned unchanged, and a body
        // that is wrongly labelled goes to DecodeText().
        return IsValidUtf8(body) ? body : DecodeText(body).text;
    }
    if (charset == "windows-1251" || charset == "cp1251") {
        return Cp1251ToUtf8(body);
    }
    if (charset == "utf-16" || charset == "utf-16le") {
        return DecodeText(body).text;
    }
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii") {
        // In Latin-1 the value of a byte is its code point, so each byte becomes one UTF-16 unit:
        // E9 becomes U+00E9. The constructor is used for the size, as the next step overwrites the
        // content.
        std::u16string wide(body.begin(), body.end());
        // The step through unsigned char matters where char is signed: E9 would otherwise be
        // extended to FFE9, a different character.
        std::transform(body.begin(), body.end(), wide.begin(),
                       [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
        return Utf16ToUtf8(wide);
    }
    return DecodeText(body).text;
}

}  // namespace corvane
