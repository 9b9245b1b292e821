#include "settings/game_settings.h"

#include "settings/ini_file.h"
#include "settings/settings_file.h"

namespace corvane {

std::int32_t ReadSkipWindow(const std::filesystem::path& gameSettingsFile) {
    return IniFile::Load(gameSettingsFile).ReadInteger(kSettingsSection, "SkipWindow", 0);
}

std::int32_t ReadUpdateVersion(const std::filesystem::path& gameSettingsFile) {
    return IniFile::Load(gameSettingsFile).ReadInteger(kSettingsSection, "UpdateVersion", 0);
}

bool WriteSkipWindow(const std::filesystem::path& gameSettingsFile, std::int32_t value,
                     DialogPort& port) {
    return WriteSettingsValue(gameSettingsFile, "SkipWindow", std::to_string(value), port);
}

bool WriteUpdateVersion(const std::filesystem::path& gameSettingsFile, std::int32_t value,
                        DialogPort& port) {
    return WriteSettingsValue(gameSettingsFile, "UpdateVersion", std::to_string(value), port);
}

std::string ReadIgnoredVersionValue(const std::filesystem::path& gameSettingsFile) {
    return IniFile::Load(gameSettingsFile).ReadString(kSettingsSection, "IgnoredVersion", "");
}

bool WriteIgnoredVersionValue(const std::filesystem::path& gameSettingsFile, std::string_view value,
                              DialogPort& port) {
    return WriteSettingsValue(gameSettingsFile, "IgnoredVersion", value, port);
}

}  // namespace corvane
