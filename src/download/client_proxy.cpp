/*
 * Builds the client's proxy configuration from the settings, with an empty result meaning no
 * proxy; the settings are modifiable because working out the port may correct them.
 */
#include "download/client_proxy.h"

namespace corvane {

std::optional<HttpProxyConfig> ClientProxy(ProxySettings& settings) {
    if (!IsProxyInUse(settings)) {
        return std::nullopt;
    }
    HttpProxyConfig proxy;
    proxy.host = settings.ProxyIp;
    proxy.port = ProxyPortForRequest(settings);
    if (UsesProxyAuthentication(settings)) {
        proxy.login = settings.ProxyLogin;
        proxy.password = settings.ProxyPass;
    }
    return proxy;
}

}  // namespace corvane
