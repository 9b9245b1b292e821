/*
 * Gathers what the uninstall record and the version lookup say about one game and prints it as a
 * single JSON object. The arguments are split at "--": the first part is the tool's options, the
 * rest are the parameters the version lookup reads. Usage errors are thrown before the object is
 * printed, so stdout never holds half of it.
 */
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "installed_version.h"
#include "platform/host_path.h"
#include "startup/installed_game.h"
#include "text/path_text.h"

namespace corvane::publish {

// What the updater sees of a game's uninstall record, for publishers and support: on
// Linux that is the Wine prefix of WINEPREFIX (else ~/.wine), on Windows the registry. And
// the installed release's version the updater would take, from the program's parameters
// (after "--") and the Version.dat of the program's folder.
int RunGameInfo(const std::vector<std::string>& args) {
    // Only the first "--" splits: `--guid G -- --guid H` looks up G and passes "--guid", "H" on as
    // parameters.
    const auto dashes = std::find(args.begin(), args.end(), std::string("--"));
    const CommandLine line(std::vector<std::string>(args.begin(), dashes),
                           {"guid", "component", "exe-dir"});
    // Without "--" the range is end to end, thus empty; stepping past end() would be undefined.
    const std::vector<std::string> parameters(dashes == args.end() ? args.end() : std::next(dashes),
                                              args.end());
    if (!line.Positional().empty()) {
        throw UsageError("unexpected argument \"" + line.Positional().front() + "\"");
    }
    const std::string guid = line.Required("guid");
    if (guid.empty()) {
        throw UsageError("--guid must not be empty");
    }
    const InstalledGame game(guid);
    const std::string setupPath = game.SetupPath();

    nlohmann::ordered_json json;
    json["UninstallKey"] = game.UninstallKey();
    json["IsRegistered"] = game.IsRegistered();
    json["DisplayName"] = game.DisplayName();
    json["SetupPath"] = setupPath;
    const auto hostPath = setupPath.empty() ? std::nullopt : WindowsPathToHostPath(setupPath);
    // The key stays in the output as null when there is no setup path or it has no host path.
    json["SetupHostPath"] = hostPath ? nlohmann::ordered_json(PathToUtf8(*hostPath)) : nullptr;
    auto components = nlohmann::ordered_json::object();
    // A component named twice still gives one key.
    for (const auto& name : line.Values("component")) {
        components[name] = game.IsComponentSelected(name);
    }
    json["Components"] = components;

    const auto exeDir = line.Value("exe-dir");
    if (exeDir && !std::filesystem::is_directory(PathFromUtf8(*exeDir))) {
        throw UsageError("--exe-dir: no folder \"" + *exeDir + "\"");
    }
    // The folder is made absolute, so the printed VersionDat path does not hang on the current
    // folder.
    const InstalledVersion version = FindInstalledVersion(
        parameters, std::filesystem::absolute(exeDir ? PathFromUtf8(*exeDir)
                                                     : std::filesystem::current_path()));
    json["GameVer"] = version.gameVer;
    json["GameVerFrom"] = version.from;
    json["VersionDat"] = PathToUtf8(version.versionFile);
    json["VersionDatFound"] = version.versionFileFound;
    if (const std::string note = MissingVersionNote(version); !note.empty()) {
        json["Note"] = note;
    }
    // The replace handler puts U+FFFD for bytes that are not valid UTF-8; the default handler
    // would throw on them.
    std::cout << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return 0;
}

}  // namespace corvane::publish
