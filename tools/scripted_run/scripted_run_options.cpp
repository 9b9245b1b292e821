#include "scripted_run_options.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <utility>

#include "platform/user_folders.h"
#include "startup/local_date_time.h"
#include "text/path_text.h"
#include "tool_options.h"

namespace corvane::publish {
namespace {

namespace fs = std::filesystem;

// The program's own name in the folder given as its own; only its folder matters to the run.
constexpr const char* kProgramName = "corvane";

// Long enough for a whole update through Wine on a slow machine, short enough that a run
// that hangs ends a publishing script's job in minutes.
constexpr std::int32_t kDefaultTimeLimitSeconds = 120;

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

CommandLine ToolOptions(const std::vector<std::string>& options,
                        const std::set<std::string>& moreValueOptions) {
    std::set<std::string> valueOptions = {"answer", "press",   "mirror",    "reserve-url",
                                          "key",    "appdata", "exe-dir",   "timeout-ms",
                                          "folder", "hold-ms", "time-limit"};
    valueOptions.insert(moreValueOptions.begin(), moreValueOptions.end());
    return CommandLine(options, valueOptions, {"run-programs"});
}

}  // namespace

ScriptedRunOptions ParseScriptedRun(const std::vector<std::string>& args,
                                    const std::set<std::string>& moreValueOptions) {
    const auto dashes = std::find(args.begin(), args.end(), std::string("--"));
    ScriptedRunOptions run{
        .commandLine =
            ToolOptions(std::vector<std::string>(args.begin(), dashes), moreValueOptions),
        .programArguments = std::vector<std::string>(
            dashes == args.end() ? args.end() : std::next(dashes), args.end()),
        .user = {},
        .appData = std::nullopt,
        .exeDir = {},
        .timeLimit = {},
    };
    if (!run.commandLine.Positional().empty()) {
        throw UsageError("the program's parameters go after \"--\", not before: \"" +
                         run.commandLine.Positional().front() + "\"");
    }
    run.user = UserFromOptions(run.commandLine);
    run.timeLimit = std::chrono::seconds(
        IntegerOption(run.commandLine, "time-limit", kDefaultTimeLimitSeconds, 1));
    run.appData = FolderOption(run.commandLine, "appdata");
    run.exeDir = FolderOption(run.commandLine, "exe-dir").value_or(fs::current_path());
    if (!fs::is_directory(run.exeDir)) {
        throw UsageError("--exe-dir: no folder \"" + PathToUtf8(run.exeDir) + "\"");
    }
    return run;
}

RunEnvironment ScriptedRunEnvironment(const ScriptedRunOptions& options) {
    RunEnvironment environment;
    environment.ExePath = options.exeDir / kProgramName;
    environment.arguments = options.programArguments;
    if (options.appData) {
        environment.localAppDataDir = [folder = *options.appData] {
            fs::create_directories(folder);
            return folder;
        };
        // A .torrent handed over lands beside the per-user folder, not on the user's desktop.
        environment.flows.desktopDir = [folder = *options.appData] { return folder / "Desktop"; };
    } else {
        environment.localAppDataDir = [] { return LocalAppDataDir(); };
    }
    environment.now = [] { return LocalDateTime::Now(); };
    return environment;
}

}  // namespace corvane::publish
