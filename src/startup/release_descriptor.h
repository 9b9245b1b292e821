#pragma once

#include <cstdint>
#include <string_view>

#include "startup/local_date_time.h"
#include "startup/run_config.h"

namespace corvane {

// A release is supported for at most this many days, whatever its descriptor says.
inline constexpr std::int32_t kMaxLifetime = 60;

// What reading the descriptor came to, for tools that explain where the version came from.
struct DescriptorReading {
    // GameVer is the descriptor's "Version".
    bool versionTaken = false;
};

// Completes config from the "VersionInfo" section of the descriptor at
// ForceVerFileFullPath: the version unless "/FORCEVER" fixed one, the GUID unless the
// command line gave a GUID-shaped one, the language unless "/LANG" appeared, and the
// support window (ReleaseDate, Lifetime, Expired). Nothing is read in SETUP mode or when no
// file is there; bad or missing values keep the defaults, silently.
DescriptorReading ReadReleaseDescriptor(RunConfig& config);

// "DDMMYYYY" or "DDMMYYYYHHNNSS" as a local date and time; anything else, or digits that
// form no real date or time of day, gives startTime.
LocalDateTime ParseReleaseDate(std::string_view text, LocalDateTime startTime);

// True when a real (non-zero) release date lies before startTime by more whole days than
// lifetime allows.
bool IsReleaseExpired(LocalDateTime releaseDate, LocalDateTime startTime, std::int32_t lifetime);

}  // namespace corvane
