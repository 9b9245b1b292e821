/*
 * Chooses a download's user agent and applies the shared download defaults to a client.
 * ConfigureDownloadClient takes the agent as plain text, so a caller holding a link gets it from
 * DownloadUserAgent first.
 */
#include "download/download_client.h"

#include "download/client_proxy.h"

namespace corvane {

std::string DownloadUserAgent(const TLink& link) {
    return link.UserAgent.empty() ? std::string(kDefaultDownloadUserAgent) : link.UserAgent;
}

void ConfigureDownloadClient(HttpClient& client, const std::string& userAgent,
                             ProxySettings& proxy) {
    client.SetFollowRedirects(true);
    client.SetCookiesEnabled(true);
    client.SetConnectTimeout(kDownloadConnectTimeout);
    client.SetReadTimeout(kDownloadReadTimeout);
    client.SetProxy(ClientProxy(proxy));
    client.SetUserAgent(userAgent);
}

}  // namespace corvane
