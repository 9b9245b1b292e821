#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "dialog/dialog_port.h"
#include "settings/ini_file.h"

namespace corvane {

// The two per-user settings files: "UpdaterSettings.ini" in AppDataDir for all games (the
// proxy), "Settings.ini" in GameDataDir for one game. Both hold one section, "Settings".
inline constexpr std::string_view kSettingsSection = "Settings";

std::filesystem::path UpdaterSettingsPath(const std::filesystem::path& appDataDir);
std::filesystem::path GameSettingsPath(const std::filesystem::path& gameDataDir);

// Writes a settings document back to its file. A failure is shown as an error box whose
// text names the file and the cause; the run goes on, and the result says whether the file
// was written.
bool SaveSettingsFile(const IniFile& file, DialogPort& port);

// Writes one value of the "Settings" section at once, reporting a failure as above.
bool WriteSettingsValue(const std::filesystem::path& file, std::string_view key,
                        std::string_view value, DialogPort& port);

}  // namespace corvane
