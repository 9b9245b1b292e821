#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "flows/dialog_presenter.h"
#include "flows/update/update_flows.h"
#include "install/shell_run.h"
#include "startup/local_date_time.h"
#include "startup/tls_provisioning.h"

namespace corvane {

class DialogView;
class UiLoop;
struct RunContext;

// What the run takes from the program around it. The program fills it from the process;
// tests and the publisher's simulation fill it with their own folders and stand-ins.
struct RunEnvironment {
    // The program file's full path; its folder is the one searched for "Version.dat" and
    // "SetupNotCheckUpdates*".
    std::filesystem::path ExePath;
    // The parameters after the program's name, as the system split them.
    std::vector<std::string> arguments;
    // The process's whole command line as the system gave it, for the restart tail. Empty:
    // rebuilt from arguments.
    std::string rawCommandLine;
    // The user's folder for local application data (created when missing); the program's
    // is LocalAppDataDir().
    std::function<std::filesystem::path()> localAppDataDir;
    std::function<LocalDateTime()> now;
    // Whether the HTTP client can speak TLS; null: the program's libcurl answers.
    const TlsSupport* tls = nullptr;
    // The check and the shell of the dialog (links, the restart, the game's start); unset
    // members take the program's own.
    DialogPresenter::Services services;
    // What the download button and the integration link run; unset members take the
    // program's own (a download without an attempt fails as damaged).
    UpdateFlowServices flows;
};

// The program's run from its start to its end: configuration, folders and settings, the
// checks of the game, the update check, the dialog or the launcher's progress window as the
// mode asks, the wait for the user, the clean-up and, in the launcher's mode, the game's
// start. Every error that escapes the steps is shown in a box captioned "Corvane Error" and
// ends the run; the clean-up always runs. Returns the process's exit code, which is always
// 0. Runs on the thread that owns the view and serves the loop.
int RunUpdater(RunContext& context, DialogView& view, UiLoop& loop,
               const RunEnvironment& environment);

}  // namespace corvane
