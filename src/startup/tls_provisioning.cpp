#include "startup/tls_provisioning.h"

#include "dialog/dialog_port.h"
#include "text/localizer.h"

namespace corvane {

bool ProvideTlsLibraries(RunMode mode, bool expired, const TlsSupport& tls, DialogPort& port,
                         const TLocalizer& localizer) {
    const bool sslAvailable = tls.TlsLibraryUsable();
    if (expired || sslAvailable) {
        return sslAvailable;
    }
    if (mode != RunMode::SETUP) {
        ShowWarning(port, localizer.error_UnableDllUnpack);
    }
    return false;
}

}  // namespace corvane
