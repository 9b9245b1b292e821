#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "command_line.h"
#include "flows/updater_run.h"
#include "simulated_user.h"

namespace corvane::publish {

// A scripted run of the updater as a tool's command line gives it: the tool's options, then
// "--" and the program's own parameters, passed on untouched (judging them, unknown ones
// included, is the run's part).
struct ScriptedRunOptions {
    CommandLine commandLine;
    std::vector<std::string> programArguments;
    SimulatedUser user;
    // --appdata: the per-user folder; nothing: the user's own.
    std::optional<std::filesystem::path> appData;
    // --exe-dir: the folder taken as the program's own; the current folder by default.
    std::filesystem::path exeDir;
    // --time-limit: how long the whole run may take.
    std::chrono::seconds timeLimit{120};
};

// Reads the options every scripted run takes (--answer, --press, --folder, --hold-ms,
// --mirror, --reserve-url, --key, --appdata, --exe-dir, --timeout-ms, --time-limit,
// --run-programs) and the
// tool's own further ones. A wrong option, or a parameter before "--", is a UsageError.
ScriptedRunOptions ParseScriptedRun(const std::vector<std::string>& args,
                                    const std::set<std::string>& moreValueOptions = {});

// The run's program path, parameters, per-user folder and clock as the options set them;
// the shell and the installer are left for the tool to choose.
RunEnvironment ScriptedRunEnvironment(const ScriptedRunOptions& options);

}  // namespace corvane::publish
