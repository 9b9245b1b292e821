#pragma once

#include "startup/tls_provisioning.h"

namespace corvane {

// The answer of the real HTTP client: whether its libcurl was built with TLS.
class CurlTlsSupport final : public TlsSupport {
  public:
    bool TlsLibraryUsable() const override;
};

}  // namespace corvane
