#pragma once

#include <string>

#include "model/run_mode.h"

namespace corvane {

class TLocalizer;

// Whether the platform's TLS library can be used. The TLS layer is libcurl's own (the
// system's OpenSSL on Linux, the system's TLS on Windows), so nothing is unpacked: the
// HTTP client answers whether its libcurl was built with TLS support.
class TlsSupport {
  public:
    virtual ~TlsSupport() = default;
    virtual bool TlsLibraryUsable() const = 0;
};

// SslAvailable for the run, and the warning the run shows (empty: none).
struct TlsProvision {
    bool sslAvailable = false;
    std::string warning;
};

// Decides SslAvailable for the run. When the release has expired nothing more happens
// (no warning; the answer only reflects the library); otherwise a library that cannot
// be used is reported with error_UnableDllUnpack in UPDATER and LAUNCHER modes and
// silently in SETUP mode. The run goes on in every case.
TlsProvision ProvideTlsLibraries(RunMode mode, bool expired, const TlsSupport& tls,
                                 const TLocalizer& localizer);

}  // namespace corvane
