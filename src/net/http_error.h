#pragma once

#include <stdexcept>
#include <string>

namespace corvane {

// What went wrong with a request. Callers decide by kind (fail over, retry, stop), never by
// the message, whose wording is for people.
enum class HttpErrorKind {
    HostNotFound,         // the name did not resolve (the host or the proxy)
    AddressNotAvailable,  // the address cannot be used from this machine
    SocketError,          // any other socket failure; SocketCode() holds the system's code
    HttpStatus,           // the server (or the proxy) answered with an error status
    ConnectionClosed,     // the server closed the connection without a complete reply
    TransportSetup,       // no usable transport for the address (scheme, bad address, proxy)
    TlsUnavailable,       // this build of the transfer library has no TLS
    TlsFailure,           // certificate not trusted, wrong host name, or handshake failed
    ConnectTimeout,
    ReadTimeout,  // no data for as long as the read time-out
    Cancelled,    // Disconnect() from another thread or the worker's cancel token ended it
    SizeCapExceeded,
    Other,
};

class HttpError : public std::runtime_error {
  public:
    HttpError(HttpErrorKind kind, const std::string& message, std::string url, int code = 0)
        : std::runtime_error(message), kind_(kind), url_(std::move(url)), code_(code) {}

    HttpErrorKind Kind() const { return kind_; }
    const std::string& Url() const { return url_; }
    // The system's socket error code for SocketError and AddressNotAvailable.
    int SocketCode() const { return kind_ == HttpErrorKind::HttpStatus ? 0 : code_; }
    // The status number for HttpStatus.
    int StatusCode() const { return kind_ == HttpErrorKind::HttpStatus ? code_ : 0; }

  private:
    HttpErrorKind kind_;
    std::string url_;
    int code_;
};

}  // namespace corvane
