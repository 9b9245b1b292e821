#include "commands.h"

namespace corvane::publish {

// One row per command; each lives in its own <name>_command.cpp.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"run-script", "run-script FILE.pas", RunScript},
        {"show-info", "show-info FILE [--mode updater|setup|launcher] [--lang ru|en]", RunShowInfo},
        {"keygen", "keygen --out DIR", RunKeygen},
        {"pack-info", "pack-info --key SECRETFILE --out FILE.zip DOC...", RunPackInfo},
        {"game-info", "game-info --guid GUID [--component NAME]...", RunGameInfo},
    };
    return commands;
}

}  // namespace corvane::publish
