#pragma once

#include "net/http_error.h"

namespace corvane {

// What the client knows when libcurl ends a transfer with an error code.
struct TransferFacts {
    int curlCode = 0;
    long osErrno = 0;            // the system's error of the failed socket call, 0 when none
    long proxyConnectCode = 0;   // the proxy's status to a CONNECT, 0 when none
    bool requestSent = false;    // the connection was up and the request under way
    bool replyReceived = false;  // a status line came back (a redirect's, for one)
    bool tlsAvailable = true;
    bool httpsUrl = false;
};

struct TransferFailure {
    HttpErrorKind kind = HttpErrorKind::Other;
    int code = 0;  // the socket error or the status number
};

// Maps libcurl's result onto the kinds callers act on.
TransferFailure ClassifyTransferFailure(const TransferFacts& facts);

}  // namespace corvane
