#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "model/update_info.h"
#include "net/http_client.h"
#include "settings/proxy_settings.h"

namespace corvane {

// Sent when the chosen link names no user agent of its own. Some file hosts answer
// differently by the agent, and the parser scripts were written against this one.
inline constexpr std::string_view kDefaultDownloadUserAgent = "Firefox/11.0 YB/6.7.0";

inline constexpr std::chrono::milliseconds kDownloadConnectTimeout{15000};
inline constexpr std::chrono::milliseconds kDownloadReadTimeout{15000};

// The user agent of a download through `link`: its own, or the default when it has none.
std::string DownloadUserAgent(const TLink& link);

// Sets up a fresh client for one download attempt, before the parser script runs (the
// script may change any of it): redirects followed, cookies kept, the connect and read
// time-outs, the proxy of the settings (ClientProxy), and the user agent.
void ConfigureDownloadClient(HttpClient& client, const std::string& userAgent,
                             ProxySettings& proxy);

}  // namespace corvane
