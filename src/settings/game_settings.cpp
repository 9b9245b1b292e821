/*
 * Reads and writes three values of a per-game settings file. Nothing is cached: each read loads
 * and parses the file again, so it sees what an earlier write stored. Writes turn the value into
 * text and pass it to WriteSettingsValue.
 */
#include "settings/game_settings.h"

#include "settings/ini_file.h"
#include "settings/settings_file.h"

namespace corvane {

std::int32_t ReadSkipWindow(const std::filesystem::path& gameSettingsFile) {
    // A stored 0 and an absent or unreadable number look the same to the caller.
    return IniFile::Load(gameSettingsFile).ReadInteger(kSettingsSection, "SkipWindow", 0);
}

std::int32_t ReadUpdateVersion(const std::filesystem::path& gameSettingsFile) {
    return IniFile::Load(gameSettingsFile).ReadInteger(kSettingsSection, "UpdateVersion", 0);
}

SettingsWriteResult WriteSkipWindow(const std::filesystem::path& gameSettingsFile,
                                    std::int32_t value) {
    return WriteSettingsValue(gameSettingsFile, "SkipWindow", std::to_string(value));
}

SettingsWriteResult WriteUpdateVersion(const std::filesystem::path& gameSettingsFile,
                                       std::int32_t value) {
    return WriteSettingsValue(gameSettingsFile, "UpdateVersion", std::to_string(value));
}

std::string ReadIgnoredVersionValue(const std::filesystem::path& gameSettingsFile) {
    // The fallback selects the overload that returns a plain string instead of an optional.
    return IniFile::Load(gameSettingsFile).ReadString(kSettingsSection, "IgnoredVersion", "");
}

SettingsWriteResult WriteIgnoredVersionValue(const std::filesystem::path& gameSettingsFile,
                                             std::string_view value) {
    return WriteSettingsValue(gameSettingsFile, "IgnoredVersion", value);
}

}  // namespace corvane
