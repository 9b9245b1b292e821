#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "download/download_defaults.h"
#include "model/update_info.h"
#include "net/http_client.h"
#include "settings/proxy_settings.h"

namespace corvane {

// The user agent of a download through `link`: its own, or the default when it has none.
std::string DownloadUserAgent(const TLink& link);

// Sets up a fresh client for one download attempt, before the parser script runs (the
// script may change any of it): redirects followed, cookies kept, the connect and read
// time-outs, the proxy of the settings (ClientProxy), and the user agent.
void ConfigureDownloadClient(HttpClient& client, const std::string& userAgent,
                             ProxySettings& proxy);

}  // namespace corvane
