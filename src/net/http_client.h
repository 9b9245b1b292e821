#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/cancel_token.h"
#include "net/http_cookie.h"
#include "net/http_error.h"
#include "net/http_multipart_form.h"
#include "net/http_proxy_config.h"

namespace corvane {

enum class HttpWorkMode { Read, Write };

// Progress of a transfer, called on the thread that runs the request. Reading events cover
// the body of the final reply (not redirect hops, not HEAD); writing events cover an upload.
// Counts are bytes; countMax is 0 when the peer announces no length.
struct HttpWorkHandlers {
    std::function<void(HttpWorkMode mode, std::int64_t countMax)> onWorkBegin;
    std::function<void(HttpWorkMode mode, std::int64_t count)> onWork;
    std::function<void(HttpWorkMode mode)> onWorkEnd;
};

struct HttpHeader {
    std::string name;
    std::string value;
};

// The one HTTP/HTTPS client of the program, on libcurl. One thread makes the requests;
// Disconnect() may come from any thread at any time. Requests block and throw HttpError.
// A client given its worker's cancel token stops for good once the token is cancelled.
//
// Certificate and host-name checks are always on. Only http and https addresses are
// fetched, also when a redirect points elsewhere: a script-supplied address must never
// read local files or speak other protocols. Proxy variables of the environment are
// ignored; the proxy is what SetProxy says.
class HttpClient {
  public:
    static constexpr std::uint64_t kDefaultMemoryCap = 64ull * 1024 * 1024;
    static constexpr std::uint64_t kDefaultLowSpeedBytes = 1024;
    static constexpr std::chrono::milliseconds kDefaultLowSpeedWindow{10000};

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Request settings; they apply from the next request on.
    void SetUserAgent(std::string userAgent);
    void SetAccept(std::string accept);  // empty: libcurl's "*/*"
    void SetAcceptLanguage(std::string acceptLanguage);
    void SetReferer(std::string referer);
    // The Content-Type of a form posted as URL-encoded lines; empty: the standard
    // "application/x-www-form-urlencoded". A multipart form always names its own type.
    void SetContentType(std::string contentType);
    // Replaces a header of the same name (compared without regard to case). An empty value
    // sends the header empty.
    void SetCustomHeader(const std::string& name, const std::string& value);
    void RemoveCustomHeader(const std::string& name);
    void ClearCustomHeaders();
    const std::vector<HttpHeader>& CustomHeaders() const;

    void SetFollowRedirects(bool follow);
    void SetMaxRedirects(int maxRedirects);

    // The request settings as they stand, for callers that show or change them in part (a
    // parser script reads them back).
    const std::string& UserAgent() const;
    const std::string& Accept() const;
    const std::string& AcceptLanguage() const;
    const std::string& Referer() const;
    const std::string& ContentType() const;
    bool FollowRedirects() const;
    int MaxRedirects() const;

    // Zero means no limit of our own (the library's defaults apply to connecting).
    void SetConnectTimeout(std::chrono::milliseconds timeout);
    void SetReadTimeout(std::chrono::milliseconds timeout);
    // A transfer that moves fewer than minBytes (received or sent) within any stretch of
    // `window` once its request is under way fails as a read time-out: a peer that trickles
    // a byte at a time is never silent for the read time-out. Zero for either switches it off.
    void SetLowSpeedLimit(std::uint64_t minBytes, std::chrono::milliseconds window);
    void SetProxy(std::optional<HttpProxyConfig> proxy);
    // The certificate authorities to trust, in one PEM file; empty: the system's store.
    void SetCaFile(const std::filesystem::path& caFile);
    // Switching cookies off forgets the cookies held so far.
    void SetCookiesEnabled(bool enabled);
    bool CookiesEnabled() const;
    // The largest body Get() and Post() keep in memory.
    void SetMemoryCap(std::uint64_t maxBytes);
    void SetWorkHandlers(HttpWorkHandlers handlers);
    void ClearWorkHandlers();
    // The token of the worker this client serves; null: none. Every request asks it before
    // it starts, so a cancel that lands between two requests is not lost, and its cancel
    // ends a request in progress as Disconnect() does; both throw HttpError of kind
    // Cancelled.
    void SetCancelToken(std::shared_ptr<CancelToken> token);

    // Requests. An error status (400 and above) throws HttpError of kind HttpStatus.
    std::string Get(const std::string& url);
    std::string Get(const std::string& url, std::uint64_t maxBytes);
    // The body decoded to UTF-8 by the charset of the reply (UTF-8 or Windows-1251 by its
    // bytes when the reply names none).
    std::string GetText(const std::string& url);
    std::string GetText(const std::string& url, std::uint64_t maxBytes);
    // Streams the body into `out` as it arrives; nothing of an error reply is written.
    void GetToStream(const std::string& url, std::ostream& out);
    std::string Post(const std::string& url, const HttpMultipartForm& form);
    // Each line is "name=value"; both halves are URL-encoded and joined by "&".
    std::string Post(const std::string& url, const std::vector<std::string>& formLines);
    void Head(const std::string& url);

    // Ends the request in progress at once (it throws HttpError of kind Cancelled) and
    // closes the connection; with no request running, only the connection is closed. Never
    // leaves anything set that would fail a later request.
    void Disconnect();

    // The reply to the last request (the final one after redirects).
    int ResponseCode() const;
    const std::string& ResponseStatusLine() const;
    const std::vector<HttpHeader>& ResponseHeaders() const;
    std::optional<std::string> ResponseHeader(const std::string& name) const;
    const std::string& EffectiveUrl() const;

    // The cookie store, in the order libcurl lists it.
    std::size_t CookieCount() const;
    std::optional<HttpCookie> GetCookie(int index) const;
    std::vector<HttpCookie> Cookies() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// URL-encodes one form value: unreserved characters stay, a space becomes "+", every
// other byte becomes "%XX".
std::string UrlEncodeFormValue(const std::string& value);

// Decodes a body by the charset parameter of a Content-Type value.
std::string DecodeResponseText(const std::string& body, const std::string& contentType);

}  // namespace corvane
