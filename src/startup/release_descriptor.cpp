/*
 * Fills in the configuration from the release descriptor and works out whether the release has
 * outlived its support window. It must run after the command line is parsed and StartTime is set,
 * since the flags recorded there decide which descriptor values are taken. The support window is
 * taken from the descriptor regardless of those flags.
 */
#include "startup/release_descriptor.h"

#include <algorithm>
#include <system_error>

#include "settings/ini_file.h"
#include "startup/command_line.h"

namespace corvane {
namespace {

constexpr std::string_view kSection = "VersionInfo";

// Does no checking: the caller must ensure that the range lies inside the text and holds only
// digits.
int Digits(std::string_view text, std::size_t offset, std::size_t count) {
    int value = 0;
    for (std::size_t i = offset; i < offset + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

LocalDateTime ParseReleaseDate(std::string_view text, LocalDateTime startTime) {
    if (text.size() != 8 && text.size() != 14) {
        return startTime;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return startTime;
        }
    }
    const bool withTime = text.size() == 14;
    // The year comes last in the text: "25122023" is day 25, month 12, year 2023, at midnight.
    const auto date = LocalDateTime::FromParts(
        Digits(text, 4, 4), Digits(text, 2, 2), Digits(text, 0, 2),
        withTime ? Digits(text, 8, 2) : 0, withTime ? Digits(text, 10, 2) : 0,
        withTime ? Digits(text, 12, 2) : 0);
    return date.value_or(startTime);
}

bool IsReleaseExpired(LocalDateTime releaseDate, LocalDateTime startTime, std::int32_t lifetime) {
    if (releaseDate.IsZero() || !(releaseDate < startTime)) {
        return false;
    }
    // The division drops part days: with a lifetime of 30, an age of 30 days 23 hours is still
    // supported, and 31 days is expired.
    const std::int64_t wholeDays = (startTime.Milliseconds() - releaseDate.Milliseconds()) /
                                   LocalDateTime::kMillisecondsPerDay;
    return wholeDays > lifetime;
}

DescriptorReading ReadReleaseDescriptor(RunConfig& config) {
    DescriptorReading reading;
    if (config.Mode == RunMode::SETUP) {
        return reading;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(config.ForceVerFileFullPath, error)) {
        return reading;
    }
    const IniFile descriptor = IniFile::Load(config.ForceVerFileFullPath);
    const std::int32_t version = descriptor.ReadInteger(kSection, "Version", -1);
    const std::string guid = descriptor.ReadString(kSection, "GameGUID", "");
    const auto language = LanguageFromCode(descriptor.ReadString(kSection, "Language", ""));
    // A missing or malformed date becomes StartTime, which never counts as expired.
    config.ReleaseDate =
        ParseReleaseDate(descriptor.ReadString(kSection, "ReleaseDate", ""), config.StartTime);
    // The limit only lowers the number: 90 becomes 60, 45 stays.
    config.Lifetime = std::min(descriptor.ReadInteger(kSection, "Lifetime", 30), kMaxLifetime);

    config.Expired = IsReleaseExpired(config.ReleaseDate, config.StartTime, config.Lifetime);
    if (!config.LangGiven && language) {
        config.Lang = *language;
    }
    // Version 0 is valid; the default -1 marks a missing one and leaves GameVer alone.
    if (version >= 0 && !config.ForceVer) {
        config.GameVer = version;
        reading.versionTaken = true;
    }
    if (!config.GameGUIDGivenShaped && IsGuidShaped(guid)) {
        config.GameGUID = guid;
    }
    return reading;
}

}  // namespace corvane
