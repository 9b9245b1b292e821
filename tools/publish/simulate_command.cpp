#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "flows/run_context.h"
#include "flows/updater_run.h"
#include "install/run_and_wait.h"
#include "install/shell_run.h"
#include "json_console_view.h"
#include "json_lines.h"
#include "platform/user_folders.h"
#include "retrieval_options.h"
#include "simulated_user.h"
#include "startup/local_date_time.h"
#include "text/path_text.h"
#include "tool_options.h"

namespace corvane::publish {
namespace {

namespace fs = std::filesystem;

// The program's own name in the folder given as its own; only its folder matters to the run.
constexpr const char* kProgramName = "corvane";

// "--NAME DIR" as an absolute path, so the run's folders do not depend on where it looks
// from; nothing when the option is not given.
std::optional<fs::path> FolderOption(const CommandLine& commandLine, const std::string& name) {
    const auto text = commandLine.Value(name);
    if (!text) {
        return std::nullopt;
    }
    if (text->empty()) {
        throw UsageError("--" + name + " needs a folder");
    }
    return fs::absolute(PathFromUtf8(*text));
}

SimulatedUser UserFromOptions(const CommandLine& commandLine) {
    SimulatedUser user;
    for (const std::string& word : commandLine.Values("answer")) {
        const auto answer = AnswerFromWord(word);
        if (!answer) {
            throw UsageError("--answer takes yes, no, cancel or ok, not \"" + word + "\"");
        }
        user.answers.push_back(*answer);
    }
    for (const std::string& word : commandLine.Values("press")) {
        const auto press = PressFromWord(word);
        if (!press) {
            throw UsageError(
                "--press takes download, cancelok, options, esc, close or link:TARGET, not \"" +
                word + "\"");
        }
        user.presses.push_back(*press);
    }
    for (const std::string& folder : commandLine.Values("folder")) {
        if (folder.empty()) {
            throw UsageError("--folder needs a folder");
        }
        user.folders.push_back(PathFromUtf8(folder));
    }
    user.holdBeforeAct = std::chrono::milliseconds(IntegerOption(commandLine, "hold-ms", 0, 0));
    return user;
}

// The shell as the simulation hands requests to it: each is shown, and only with
// --run-programs really started, a refusal then reported the way the program reports it.
DialogPresenter::ShellRunner SimulatedShell(JsonLines& lines, DialogView& view,
                                            const RunContext& context, bool runPrograms) {
    return [&lines, &view, &context, runPrograms](const ShellExecuteRequest& request) {
        lines.Write({{"call", "ShellRun"},
                     {"file", request.fileName},
                     {"params", request.parameters},
                     {"dir", PathToUtf8(request.directory)},
                     {"verb", request.operation}});
        if (!runPrograms) {
            return true;
        }
        const ShellRunResult result =
            ShellRun(context.Texts(), request.operation, request.fileName, request.parameters,
                     request.directory, request.showCommand, request.owner);
        if (!result.started) {
            view.ShowMessage(
                {result.warning, "", MessageIcon::Warning, MessageButtons::Ok, MessageAnswer::Ok},
                BoxOwner::MainWindow);
        }
        return result.started;
    };
}

// The update's installer: printed, and really run only when asked; a printed run ends as an
// installer that succeeded.
InstallerRunner SimulatedInstaller(JsonLines& lines, bool runPrograms) {
    return [&lines, runPrograms](const KeepAliveWait& wait, const fs::path& installer,
                                 const std::string& parameters, std::int32_t& exitCode) {
        lines.Write({{"call", "RunAndWait"}, {"file", PathToUtf8(installer)}, {"params", parameters}});
        if (!runPrograms) {
            exitCode = 0;
            return true;
        }
        return RunAndWait(wait, installer, parameters, {}, exitCode);
    };
}

}  // namespace

int RunSimulate(const std::vector<std::string>& args) {
    // What follows "--" is the program's own command line, passed on untouched: judging its
    // parameters, unknown ones included, is the run's part.
    const auto dashes = std::find(args.begin(), args.end(), std::string("--"));
    const std::vector<std::string> options(args.begin(), dashes);
    const std::vector<std::string> programArguments(
        dashes == args.end() ? args.end() : std::next(dashes), args.end());

    const CommandLine commandLine(options,
                                  {"answer", "press", "mirror", "reserve-url", "key", "appdata",
                                   "exe-dir", "timeout-ms", "folder", "hold-ms"},
                                  {"run-programs"});
    if (!commandLine.Positional().empty()) {
        throw UsageError("the program's parameters go after \"--\", not before: \"" +
                         commandLine.Positional().front() + "\"");
    }
    SimulatedUser user = UserFromOptions(commandLine);
    const std::optional<fs::path> appData = FolderOption(commandLine, "appdata");
    const fs::path exeDir = FolderOption(commandLine, "exe-dir").value_or(fs::current_path());
    if (!fs::is_directory(exeDir)) {
        throw UsageError("--exe-dir: no folder \"" + PathToUtf8(exeDir) + "\"");
    }

    RunContext context;
    ApplyRetrievalOptions(commandLine, context);

    JsonLines lines(std::cout);
    JsonConsoleView view(lines, std::move(user));

    RunEnvironment environment;
    environment.ExePath = exeDir / kProgramName;
    environment.Arguments = programArguments;
    if (appData) {
        environment.LocalAppDataDir = [folder = *appData] {
            fs::create_directories(folder);
            return folder;
        };
        // A .torrent handed over lands beside the per-user folder, not on the user's desktop.
        environment.Flows.desktopDir = [folder = *appData] { return folder / "Desktop"; };
    } else {
        environment.LocalAppDataDir = [] { return LocalAppDataDir(); };
    }
    environment.Now = [] { return LocalDateTime::Now(); };
    environment.Services.shell =
        SimulatedShell(lines, view, context, commandLine.Flag("run-programs"));
    environment.Flows.runInstaller = SimulatedInstaller(lines, commandLine.Flag("run-programs"));

    int exitCode = 0;
    try {
        exitCode = RunUpdater(context, view, environment);
    } catch (const SimulationStuck&) {
        // The run's error handling should have taken it; the Stuck line tells what happened.
        return 1;
    }
    lines.Write({{"exit", exitCode}});
    return view.Stuck() ? 1 : exitCode;
}

}  // namespace corvane::publish
