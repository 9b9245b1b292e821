#include "net/transfer_failure.h"

#include <curl/curl.h>

#include <cerrno>

namespace corvane {

namespace {

// Winsock's code, for builds on a system whose sockets report it.
constexpr long kWsaAddressNotAvailable = 10049;

TransferFailure SocketFailure(long osErrno, HttpErrorKind withoutCode) {
    if (osErrno == EADDRNOTAVAIL || osErrno == kWsaAddressNotAvailable) {
        return {HttpErrorKind::AddressNotAvailable, static_cast<int>(osErrno)};
    }
    if (osErrno == 0) {
        return {withoutCode, 0};
    }
    return {HttpErrorKind::SocketError, static_cast<int>(osErrno)};
}

}  // namespace

TransferFailure ClassifyTransferFailure(const TransferFacts& facts) {
    // A proxy that refuses the tunnel answers with a status, whatever error curl makes of it.
    if (facts.proxyConnectCode >= 400) {
        return {HttpErrorKind::HttpStatus, static_cast<int>(facts.proxyConnectCode)};
    }
    switch (static_cast<CURLcode>(facts.curlCode)) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return {HttpErrorKind::HostNotFound, 0};
        case CURLE_OPERATION_TIMEDOUT:
            return {facts.requestSent ? HttpErrorKind::ReadTimeout : HttpErrorKind::ConnectTimeout,
                    0};
        case CURLE_COULDNT_CONNECT:
            return SocketFailure(facts.osErrno, HttpErrorKind::SocketError);
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
            // Without a system error the peer simply closed the connection.
            return SocketFailure(facts.osErrno, HttpErrorKind::ConnectionClosed);
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return {HttpErrorKind::ConnectionClosed, 0};
        case CURLE_UNSUPPORTED_PROTOCOL:
            if (facts.httpsUrl && !facts.tlsAvailable) {
                return {HttpErrorKind::TlsUnavailable, 0};
            }
            // A request that went out without any status line coming back met a reply
            // that is no HTTP at all: the server's fault, not one of our set-up. (A
            // redirect to a scheme we do not fetch has a status line.)
            if (facts.requestSent && !facts.replyReceived) {
                return {HttpErrorKind::Other, 0};
            }
            return {HttpErrorKind::TransportSetup, 0};
        case CURLE_URL_MALFORMAT:
            return {HttpErrorKind::TransportSetup, 0};
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
            return {HttpErrorKind::TlsUnavailable, 0};
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_SHUTDOWN_FAILED:
            return {HttpErrorKind::TlsFailure, 0};
        default:
            return {HttpErrorKind::Other, 0};
    }
}

}  // namespace corvane
