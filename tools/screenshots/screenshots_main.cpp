// corvane-screenshots: the real run of the updater in its real windows, with a scripted
// user whose every look at the windows is saved as a picture (see screenshots_help.cpp).
#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "flows/run_context.h"
#include "flows/updater_run.h"
#include "retrieval_options.h"
#include "screenshots_help.h"
#include "scripted_qt_view.h"
#include "scripted_run_options.h"
#include "text/path_text.h"
#include "time_limit.h"
#include "ui/qt_dialog_view.h"
#include "ui/qt_translations.h"

namespace {

using namespace corvane;
namespace fs = std::filesystem;

constexpr const char* kTool = "corvane-screenshots";

// Scans the raw arguments before any parsing, so help works without the required --out. The scan
// ends at "--", because what follows belongs to the updater: "-- --help" starts a run.
bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") {
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            return true;
        }
    }
    return false;
}

// The parsed run options together with the place for the pictures, so that both come out of one
// checked step.
struct Shots {
    publish::ScriptedRunOptions options;
    screenshots::ShotFolder folder;
};

Shots ReadOptions(const std::vector<std::string>& args) {
    Shots shots{publish::ParseScriptedRun(args, {"out", "prefix"}), {}};
    const std::string out = shots.options.commandLine.Required("out");
    if (out.empty()) {
        throw publish::UsageError("--out needs a folder");
    }
    // Made absolute so that the pictures' paths do not depend on the working directory later in
    // the run.
    shots.folder.folder = fs::absolute(PathFromUtf8(out));
    shots.folder.prefix = shots.options.commandLine.Value("prefix").value_or("");
    // The prefix is joined directly to the file name, so a separator in it would send the pictures
    // to another folder.
    if (shots.folder.prefix.find_first_of("/\\") != std::string::npos) {
        throw publish::UsageError("--prefix is part of a file name: no \"/\" in it");
    }
    std::error_code error;
    // The error code is not read: the is_directory test below decides. A folder that already
    // exists passes, while a plain file at that path fails.
    fs::create_directories(shots.folder.folder, error);
    if (!fs::is_directory(shots.folder.folder)) {
        throw publish::UsageError("--out: cannot make the folder \"" + out + "\"");
    }
    return shots;
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program's name; with argc 0 the range is empty instead of starting past its end.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (AsksForHelp(args)) {
        std::fputs(screenshots::ScreenshotsHelp().c_str(), stdout);
        return 0;
    }
    RunContext context;
    // Optional because it is filled inside the try block but needed for the rest of main.
    std::optional<Shots> shots;
    try {
        shots.emplace(ReadOptions(args));
        publish::ApplyRetrievalOptions(shots->options.commandLine, context);
    } catch (const publish::UsageError& error) {
        std::fprintf(stderr, "%s: %s\n", kTool, error.what());
        return 2;
    }

    // The callback captures nothing, so it does not depend on the state of the options, the view
    // or the application when the limit passes.
    const publish::TimeLimitWatch timeLimit(shots->options.timeLimit, [] {
        std::printf("{\"call\":\"TimeLimit\"}\n");
        std::fprintf(stderr, "%s: the run did not end within its time limit\n", kTool);
    });

    // The program's parameters are the run's, never Qt's.
    int qtArgc = 1;
    // QApplication keeps referring to qtArgc and qtArgv, so both are declared before it and
    // outlive it.
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    const auto translations = InstallQtTranslations(app, QLocale::system());

    // The scripted user is moved out of the options here, so shots->options.user must not be
    // relied on afterwards; the folder is copied.
    screenshots::ScriptedQtView view(std::move(shots->options.user), shots->folder);
    // The shell and the installer stay the program's own: what they start really runs.
    const RunEnvironment environment = publish::ScriptedRunEnvironment(shots->options);
    try {
        RunUpdater(context, view, view.Loop(), environment);
    } catch (const screenshots::ScriptedRunStuck&) {
        // The run's error handling should have taken it; Stuck() tells below.
    }

    for (const screenshots::SeenWindow& seen : view.Seen()) {
        // A window whose picture failed has an empty file here and is reported through Unwritten()
        // instead.
        if (!seen.file.empty()) {
            std::printf("%s\n", PathToUtf8(seen.file).c_str());
        }
    }
    for (const std::string& problem : view.Problems()) {
        std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
    }
    for (const fs::path& file : view.Unwritten()) {
        std::fprintf(stderr, "%s: could not write %s\n", kTool, PathToUtf8(file).c_str());
    }
    if (view.Stuck()) {
        std::fprintf(stderr, "%s: the run is stuck: nothing left to do ended its wait\n", kTool);
    }
    // Presses that could not be made are printed above but do not change the exit code; a stuck
    // run or an unwritten picture gives 1.
    return view.Stuck() || !view.Unwritten().empty() ? 1 : 0;
}
