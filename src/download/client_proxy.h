#pragma once

#include <optional>

#include "net/http_proxy_config.h"
#include "settings/proxy_settings.h"

namespace corvane {

// The proxy a worker's client uses, from the user's proxy settings: none unless the proxy
// is switched on and has an address; a port below 1 becomes 80, in the settings too, so
// that the next save writes it; the login and password only when both are given. The
// check and the download both configure their clients through this.
std::optional<HttpProxyConfig> ClientProxy(ProxySettings& settings);

}  // namespace corvane
