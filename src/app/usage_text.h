#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The answer to a Linux-style request on the command line (--help, -h, --version), or
// nothing when the parameters are the updater's own. Only a lone parameter counts: the
// game's command line given with /GAMEEXECMDLINE reaches the program split at its spaces,
// and a "-h" among its words belongs to the game.
std::optional<std::string> LinuxStyleAnswer(const std::vector<std::string>& arguments);

}  // namespace corvane
