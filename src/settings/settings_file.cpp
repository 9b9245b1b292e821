#include "settings/settings_file.h"

namespace corvane {

std::filesystem::path UpdaterSettingsPath(const std::filesystem::path& appDataDir) {
    return appDataDir / "UpdaterSettings.ini";
}

std::filesystem::path GameSettingsPath(const std::filesystem::path& gameDataDir) {
    return gameDataDir / "Settings.ini";
}

bool SaveSettingsFile(const IniFile& file, DialogPort& port) {
    std::string errorText;
    if (file.Save(errorText)) {
        return true;
    }
    ShowError(port, errorText, "");
    return false;
}

bool WriteSettingsValue(const std::filesystem::path& file, std::string_view key,
                        std::string_view value, DialogPort& port) {
    IniFile settings = IniFile::Load(file);
    settings.WriteString(kSettingsSection, key, value);
    return SaveSettingsFile(settings, port);
}

}  // namespace corvane
