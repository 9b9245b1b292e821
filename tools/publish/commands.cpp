#include "commands.h"

namespace corvane::publish {

// One row per command; each lives in its own <name>_command.cpp.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
    };
    return commands;
}

}  // namespace corvane::publish
