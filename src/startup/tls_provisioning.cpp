/*
 * Asks the TLS layer once and turns a negative answer into a warning, unless expiry or SETUP mode
 * silences it.
 */
#include "startup/tls_provisioning.h"

#include "text/localizer.h"

namespace corvane {

TlsProvision ProvideTlsLibraries(RunMode mode, bool expired, const TlsSupport& tls,
                                 const TLocalizer& localizer) {
    // Asked first, so sslAvailable is also right when no warning is due.
    const bool sslAvailable = tls.TlsLibraryUsable();
    if (expired || sslAvailable || mode == RunMode::SETUP) {
        return {.sslAvailable = sslAvailable, .warning = {}};
    }
    return {.sslAvailable = false, .warning = localizer.error_UnableDllUnpack};
}

}  // namespace corvane
