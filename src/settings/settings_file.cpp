/*
 * Builds the paths of the two settings files and saves to them, turning a failed save into an
 * entry in the result's error list.
 */
#include "settings/settings_file.h"

namespace corvane {

std::filesystem::path UpdaterSettingsPath(const std::filesystem::path& appDataDir) {
    return appDataDir / "UpdaterSettings.ini";
}

std::filesystem::path GameSettingsPath(const std::filesystem::path& gameDataDir) {
    return gameDataDir / "Settings.ini";
}

SettingsWriteResult SaveSettingsFile(const IniFile& file) {
    SettingsWriteResult result;
    std::string errorText;
    if (!file.Save(errorText)) {
        result.errors.push_back(std::move(errorText));
    }
    return result;
}

SettingsWriteResult WriteSettingsValue(const std::filesystem::path& file, std::string_view key,
                                       std::string_view value) {
    // Read afresh on each call, so the value is set in what the file holds now.
    IniFile settings = IniFile::Load(file);
    settings.WriteString(kSettingsSection, key, value);
    return SaveSettingsFile(settings);
}

}  // namespace corvane
