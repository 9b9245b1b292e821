#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "flows/run_context.h"
#include "flows/shell_runner.h"
#include "flows/updater_run.h"
#include "install/run_and_wait.h"
#include "installed_version.h"
#include "json_console_view.h"
#include "json_lines.h"
#include "retrieval_options.h"
#include "scripted_run_options.h"
#include "text/path_text.h"
#include "time_limit.h"

namespace corvane::publish {
namespace {

namespace fs = std::filesystem;

// The shell as the simulation hands requests to it: each is shown, and only with
// --run-programs really started, a refusal then reported the way the program reports it.
ShellRunner SimulatedShell(JsonLines& lines, const RunContext& context, bool runPrograms) {
    return [&lines, runPrograms,
            shell = ProgramShellRunner(context)](const ShellExecuteRequest& request) {
        lines.Write({{"call", "ShellRun"},
                     {"file", request.fileName},
                     {"params", request.parameters},
                     {"dir", PathToUtf8(request.directory)},
                     {"verb", request.operation}});
        return runPrograms ? shell(request) : ShellRunResult{true, {}};
    };
}

// The update's installer: printed, and really run only when asked; a printed run ends as an
// installer that succeeded.
InstallerRunner SimulatedInstaller(JsonLines& lines, bool runPrograms) {
    return [&lines, runPrograms](const KeepAliveWait& wait, const fs::path& installer,
                                 const std::string& parameters, std::int32_t& exitCode) {
        lines.Write(
            {{"call", "RunAndWait"}, {"file", PathToUtf8(installer)}, {"params", parameters}});
        if (!runPrograms) {
            exitCode = 0;
            return true;
        }
        return RunAndWait(wait, installer, parameters, {}, exitCode);
    };
}

}  // namespace

int RunSimulate(const std::vector<std::string>& args) {
    ScriptedRunOptions options = ParseScriptedRun(args);
    RunContext context;
    ApplyRetrievalOptions(options.commandLine, context);

    JsonLines lines(std::cout);
    const TimeLimitWatch timeLimit(options.timeLimit, [&lines] {
        lines.WriteLast({{"call", "TimeLimit"}});
    });
    // The player's run says nothing about a missing version; the publisher should hear it.
    const std::string versionNote =
        MissingVersionNote(FindInstalledVersion(options.programArguments, options.exeDir));
    if (!versionNote.empty()) {
        lines.Write({{"note", versionNote}});
    }
    JsonConsoleView view(lines, std::move(options.user));

    RunEnvironment environment = ScriptedRunEnvironment(options);
    const bool runPrograms = options.commandLine.Flag("run-programs");
    environment.services.shell = SimulatedShell(lines, context, runPrograms);
    environment.flows.runInstaller = SimulatedInstaller(lines, runPrograms);

    int exitCode = 0;
    try {
        exitCode = RunUpdater(context, view, view.Loop(), environment);
    } catch (const SimulationStuck&) {
        // The run's error handling should have taken it; the Stuck line tells what happened.
        return 1;
    }
    lines.Write({{"exit", exitCode}});
    return view.Stuck() ? 1 : exitCode;
}

}  // namespace corvane::publish
