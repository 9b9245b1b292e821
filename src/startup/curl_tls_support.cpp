/*
 * Answers whether TLS is usable by asking CurlSupportsTls each time.
 */
#include "startup/curl_tls_support.h"

#include "net/tls_support.h"

namespace corvane {

bool CurlTlsSupport::TlsLibraryUsable() const {
    return CurlSupportsTls();
}

}  // namespace corvane
