#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_file.h"

namespace corvane {

// The two per-user settings files: "UpdaterSettings.ini" in AppDataDir for all games (the
// proxy), "Settings.ini" in GameDataDir for one game. Both hold one section, "Settings".
inline constexpr std::string_view kSettingsSection = "Settings";

std::filesystem::path UpdaterSettingsPath(const std::filesystem::path& appDataDir);
std::filesystem::path GameSettingsPath(const std::filesystem::path& gameDataDir);

// What writing a settings file came to: no errors, or one text per failure, each naming
// the file and the cause. The caller shows them; the run goes on either way.
struct SettingsWriteResult {
    std::vector<std::string> errors;

    bool ok() const { return errors.empty(); }
};

// Writes a settings document back to its file.
SettingsWriteResult SaveSettingsFile(const IniFile& file);
// Writes one value of the "Settings" section at once.
SettingsWriteResult WriteSettingsValue(const std::filesystem::path& file, std::string_view key,
                                       std::string_view value);

}  // namespace corvane
