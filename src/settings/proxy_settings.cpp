/*
 * Moves the proxy settings between the settings file and memory, and tells from the struct how a
 * request should use the proxy. Loading turns a protected password into clear text and saving
 * protects it again. Saving starts from the file as it is on disk and sets the five values in that
 * document, not in a blank one.
 */
#include "settings/proxy_settings.h"

#include <optional>

#include "platform/protected_data.h"
#include "settings/ini_file.h"
#include "settings/settings_file.h"

namespace corvane {

ProxySettings LoadProxySettings(const std::filesystem::path& updaterSettingsFile) {
    const IniFile file = IniFile::Load(updaterSettingsFile);
    ProxySettings settings;
    settings.UseProxy = file.ReadBool(kSettingsSection, "UseProxy", false);
    settings.ProxyIp = file.ReadString(kSettingsSection, "ProxyIp", "");
    settings.ProxyPort = file.ReadInteger(kSettingsSection, "ProxyPort", 80);
    settings.ProxyLogin = file.ReadString(kSettingsSection, "ProxyLogin", "");
    const std::string stored = file.ReadString(kSettingsSection, "ProxyPass", "");
    // A failed unprotect leaves the password empty, so UsesProxyAuthentication is then false even
    // with a login.
    settings.ProxyPass =
        IsProtectedForm(stored) ? UnprotectSecret(stored).value_or(std::string()) : stored;
    return settings;
}

SettingsWriteResult SaveProxySettings(const std::filesystem::path& updaterSettingsFile,
                                      const ProxySettings& settings) {
    IniFile file = IniFile::Load(updaterSettingsFile);
    file.WriteString(kSettingsSection, "UseProxy", settings.UseProxy ? "1" : "0");
    file.WriteString(kSettingsSection, "ProxyIp", settings.ProxyIp);
    file.WriteString(kSettingsSection, "ProxyPort", std::to_string(settings.ProxyPort));
    file.WriteString(kSettingsSection, "ProxyLogin", settings.ProxyLogin);

    // An empty password has nothing to protect, and needs no key.
    std::string protectError;
    // Present but empty means "write an empty value", which clears an older password; only a
    // failed ProtectSecret leaves it without a value.
    std::optional<std::string> protectedPass = std::string();
    if (!settings.ProxyPass.empty()) {
        protectedPass = ProtectSecret(settings.ProxyPass, protectError);
    }
    // Without protection the password is not written at all: whatever the file held stays.
    if (protectedPass) {
        file.WriteString(kSettingsSection, "ProxyPass", *protectedPass);
    }
    SettingsWriteResult result = SaveSettingsFile(file);
    // Reported after the save, so the other four values are still written and a file error comes
    // first in the list.
    if (!protectedPass) {
        result.errors.push_back(
            "The proxy password was not saved, because it could not be protected.\r\n\r\n" +
            protectError);
    }
    return result;
}

bool IsProxyInUse(const ProxySettings& settings) {
    return settings.UseProxy && !settings.ProxyIp.empty();
}

std::int32_t ProxyPortForRequest(ProxySettings& settings) {
    // With the proxy in use, port 0 becomes 80; with it off, 0 is returned and kept.
    if (IsProxyInUse(settings) && settings.ProxyPort < 1) {
        settings.ProxyPort = 80;
    }
    return settings.ProxyPort;
}

bool UsesProxyAuthentication(const ProxySettings& settings) {
    return !settings.ProxyLogin.empty() && !settings.ProxyPass.empty();
}

}  // namespace corvane
