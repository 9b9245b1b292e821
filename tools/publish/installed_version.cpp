#include "installed_version.h"

#include <system_error>

#include "startup/command_line.h"
#include "startup/release_descriptor.h"
#include "startup/run_config.h"
#include "text/path_text.h"

namespace corvane::publish {

InstalledVersion FindInstalledVersion(const std::vector<std::string>& parameters,
                                      const std::filesystem::path& exeDir) {
    // A program file in the folder, so the folder gets the separator the options join to.
    RunConfig config = DefaultRunConfig(ExeDirOf(exeDir / "corvane"));
    try {
        ParseCommandLine(parameters, config);
    } catch (const CommandLineError&) {
        // The run stops there; what the earlier parameters set is what it has.
    }
    const bool commandLineVersion = config.GameVer != 0 || config.ForceVer;
    const DescriptorReading reading = ReadReleaseDescriptor(config);

    InstalledVersion version;
    version.gameVer = config.GameVer;
    version.versionFile = config.ForceVerFileFullPath;
    std::error_code error;
    version.versionFileFound = std::filesystem::is_regular_file(version.versionFile, error);
    version.setupMode = config.Mode == RunMode::SETUP;
    if (reading.versionTaken) {
        version.from = "Version.dat";
    } else if (commandLineVersion) {
        // /FORCEVER of 0 or more, or a negative one that no descriptor overrode.
        version.from = "/FORCEVER";
    } else {
        version.from = "none";
    }
    return version;
}

std::string MissingVersionNote(const InstalledVersion& version) {
    if (version.from != "none") {
        return {};
    }
    std::string note = "no /FORCEVER and ";
    if (version.setupMode) {
        note += "SETUP mode, which never reads Version.dat";
    } else if (version.versionFileFound) {
        note += "no Version= (0 or more) in \"" + PathToUtf8(version.versionFile) + "\"";
    } else {
        note += "no Version.dat at \"" + PathToUtf8(version.versionFile) + "\"";
    }
    note += ": the installed version is taken as 0, so every update is offered";
    return note;
}

}  // namespace corvane::publish
