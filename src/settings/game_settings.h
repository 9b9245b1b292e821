#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "settings/settings_file.h"

namespace corvane {

// The per-game values of "Settings.ini": whether the installer should stay quiet about an
// update ("SkipWindow" 1, "UpdateVersion" the update's version) and the raw ignored-version
// list. Each write takes effect at once and returns its failures, each naming the file.

// 0 when the file or value is missing or no integer.
std::int32_t ReadSkipWindow(const std::filesystem::path& gameSettingsFile);
std::int32_t ReadUpdateVersion(const std::filesystem::path& gameSettingsFile);

SettingsWriteResult WriteSkipWindow(const std::filesystem::path& gameSettingsFile,
                                    std::int32_t value);
SettingsWriteResult WriteUpdateVersion(const std::filesystem::path& gameSettingsFile,
                                       std::int32_t value);

// "IgnoredVersion" as it stands in the file (empty when missing); the list rule that splits
// it belongs to the ignored-version list.
std::string ReadIgnoredVersionValue(const std::filesystem::path& gameSettingsFile);
SettingsWriteResult WriteIgnoredVersionValue(const std::filesystem::path& gameSettingsFile,
                                             std::string_view value);

}  // namespace corvane
