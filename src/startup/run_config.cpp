/*
 * Builds the configuration a run starts from in two layers: defaults that depend only on the
 * program's folder, then the values known before any parameter is read.
 */
#include "startup/run_config.h"

#include "startup/command_line.h"

namespace corvane {

std::filesystem::path ExeDirOf(const std::filesystem::path& exePath) {
    // Appending an empty element leaves exactly one trailing separator.
    return exePath.parent_path() / "";
}

RunConfig DefaultRunConfig(const std::filesystem::path& exeDir) {
    RunConfig config;
    config.ExeDir = exeDir;
    config.ForceVerFileFullPath = exeDir;
    // Plain concatenation adds no separator, so an exeDir without a trailing one would fuse its
    // last folder name with "Version.dat".
    config.ForceVerFileFullPath += "Version.dat";
    return config;
}

RunConfig StartRunConfig(const std::filesystem::path& exePath, std::string_view rawCommandLine,
                         LocalDateTime startTime) {
    RunConfig config = DefaultRunConfig(ExeDirOf(exePath));
    config.ExePath = exePath;
    config.RestartCmdLine = RestartTail(rawCommandLine);
    config.StartTime = startTime;
    config.ReleaseDate = startTime;
    return config;
}

}  // namespace corvane
