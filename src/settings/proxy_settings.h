#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "settings/settings_file.h"

namespace corvane {

// The HTTP proxy of all requests, one per run: loaded at start, edited on the options page,
// saved whenever the update dialog closes. The password is clear text in memory only.
struct ProxySettings {
    bool UseProxy = false;
    std::string ProxyIp;
    std::int32_t ProxyPort = 80;
    std::string ProxyLogin;
    std::string ProxyPass;
};

// Reads the five proxy values of "UpdaterSettings.ini"; anything missing or malformed takes
// its default (no proxy, port 80). A protected password that cannot be unprotected reads as
// empty; a password stored in clear text by other means is taken as it stands.
ProxySettings LoadProxySettings(const std::filesystem::path& updaterSettingsFile);

// Writes UseProxy, ProxyIp, ProxyPort, ProxyLogin and ProxyPass in that order, the password
// only in protected form. Each failure names the file or says that the password could not
// be protected (never showing the password); the caller goes on either way.
SettingsWriteResult SaveProxySettings(const std::filesystem::path& updaterSettingsFile,
                                      const ProxySettings& settings);

// Requests go through the proxy only when it is switched on and has an address.
bool IsProxyInUse(const ProxySettings& settings);

// The proxy port a request uses. While the proxy is in use a port below 1 means 80, and the
// settings take 80 so that the next save writes it.
std::int32_t ProxyPortForRequest(ProxySettings& settings);

// Basic authentication is sent only when both login and password are given.
bool UsesProxyAuthentication(const ProxySettings& settings);

}  // namespace corvane
