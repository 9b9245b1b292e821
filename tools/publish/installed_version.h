#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::publish {

// The installed release's version as the updater settles it for a command line, and where
// it came from, for publishers whose players see every update offered (or none).
struct InstalledVersion {
    std::int32_t gameVer = 0;
    // "/FORCEVER", "Version.dat", or "none" (the updater then takes 0).
    std::string from;
    // Where the updater looks for the descriptor, and whether a file is there.
    std::filesystem::path versionFile;
    bool versionFileFound = false;
    // The descriptor is never read in SETUP mode.
    bool setupMode = false;
};

// exeDir: the folder taken as the program's own; parameters: the program's, as a shortcut
// or the repack's installer gives them.
InstalledVersion FindInstalledVersion(const std::vector<std::string>& parameters,
                                      const std::filesystem::path& exeDir);

// One sentence saying that the run has no version of the installed release and what that
// means; empty when it has one.
std::string MissingVersionNote(const InstalledVersion& version);

}  // namespace corvane::publish
