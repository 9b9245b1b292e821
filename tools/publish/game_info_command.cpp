#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "platform/host_path.h"
#include "startup/installed_game.h"
#include "text/path_text.h"

namespace corvane::publish {

// What the updater sees of a game's uninstall record, for publishers and support: on
// Linux that is the Wine prefix of WINEPREFIX (else ~/.wine), on Windows the registry.
int RunGameInfo(const std::vector<std::string>& args) {
    const CommandLine line(args, {"guid", "component"});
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
    json["SetupHostPath"] = hostPath ? nlohmann::ordered_json(PathToUtf8(*hostPath)) : nullptr;
    auto components = nlohmann::ordered_json::object();
    for (const auto& name : line.Values("component")) {
        components[name] = game.IsComponentSelected(name);
    }
    json["Components"] = components;
    std::cout << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return 0;
}

}  // namespace corvane::publish
