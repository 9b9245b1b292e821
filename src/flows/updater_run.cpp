/*
 * Carries one run of the updater from its configuration to the start of the game, in a class that
 * lives for that run. Start fills the configuration, Steps works through the checks, the update
 * check and the windows, and CleanUp follows whether Steps finished, returned early or threw. The
 * parts share the RunContext: config_ refers to its Config, and the presenter and the flows are
 * handed the same context. The order within Steps matters, as the texts need the parsed options,
 * the settings need the folders, and the update check needs TLS to be settled. What the user does
 * in the dialog reaches the run through ExitRequested, which ends the wait.
 */
#include "flows/updater_run.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "flows/dialog_view.h"
#include "flows/run_context.h"
#include "platform/parent_window.h"
#include "platform/program_icon.h"
#include "platform/user_folders.h"
#include "settings/game_settings.h"
#include "settings/ignored_versions.h"
#include "settings/proxy_settings.h"
#include "startup/command_line.h"
#include "startup/curl_tls_support.h"
#include "startup/installed_game.h"
#include "startup/release_descriptor.h"
#include "startup/run_config.h"
#include "text/path_text.h"
#include "text/string_utils.h"
#include "text/text_format.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

constexpr const char* kStartCaption = "Corvane";
constexpr const char* kErrorCaption = "Corvane Error";

// A GUID names folders and registry keys: besides the shape, nothing in it may lead out of
// the folder it is joined to.
bool IsUsableGuid(const std::string& guid) {
    // MakeFolders joins the GUID to AppDataDir. A separator would make further folder levels of
    // it, and on Windows a part with a drive such as "C:" can replace the folder on its left.
    return IsGuidShaped(guid) && guid.find_first_of("\\/:") == std::string::npos;
}

// A repack switches the check of its installer off with a file (not a folder) next to the
// program whose name starts with "SetupNotCheckUpdates", in any letter case as on Windows.
bool CheckSwitchedOff(const fs::path& exeDir) {
    std::error_code error;
    // A folder that cannot be read sets error, which ends the loop with false: the installer's
    // check then stays on.
    for (fs::directory_iterator it(exeDir, error), end; !error && it != end; it.increment(error)) {
        if (StartsWithIgnoreCase(it->path().filename().string(), "SetupNotCheckUpdates") &&
            it->is_regular_file(error)) {
            return true;
        }
    }
    return false;
}

// A copy of the program left by an update of the updater itself. Only a file goes: a
// folder of that name is not ours, and a failure leaves the file for the next start.
void DeleteOldProgramCopy(const fs::path& exePath) {
    fs::path old = exePath;
    old += ".old";
    std::error_code error;
    // The folder test is needed because fs::remove also deletes an empty folder. symlink_status
    // looks at the entry itself, so a link to a folder counts as no folder and only the link is
    // removed.
    if (!fs::is_directory(fs::symlink_status(old, error))) {
        fs::remove(old, error);
    }
}

std::string LaunchQuestion(TUpdaterLanguage lang) {
    return lang == TUpdaterLanguage::ulRus ? "Запустить игру?" : "Launch game?";
}

class UpdaterRun {
  public:
    UpdaterRun(RunContext& context, DialogView& view, UiLoop& loop,
               const RunEnvironment& environment)
        : context_(context),
          config_(context.Config),
          loop_(loop),
          environment_(environment),
          presenter_(context, view, loop, environment.services),
          flows_(context, presenter_, loop, environment.flows) {}

    // The early returns of Steps and the errors caught here all lead on to CleanUp, so the
    // installer's window is enabled again and the launcher's game gets its start even after a
    // failure.
    int Run() {
        Start();
        try {
            Steps();
            // What failed in a handler of the windows' events ended the wait; it ends here.
            presenter_.ThrowEventFailure();
        } catch (const CommandLineError& error) {
            // What the command line asked for before the bad value still holds: the
            // launcher must start its game.
            config_ = error.PartialConfig();
            ShowRunError(error.what());
        } catch (const std::exception& error) {
            ShowRunError(error.what());
        } catch (...) {
            ShowRunError("Unknown error");
        }
        CleanUp();
        return 0;
    }

  private:
    void Start() {
        const LocalDateTime now = environment_.now ? environment_.now() : LocalDateTime::Now();
        const std::string rawCommandLine = environment_.rawCommandLine.empty()
                                               ? RebuildCommandLine(environment_.arguments)
                                               : environment_.rawCommandLine;
        DeleteOldProgramCopy(environment_.ExePath);
        presenter_.SetUpdateActions(&flows_);
        presenter_.SetTitle(kStartCaption);
        // Replaces the whole configuration, so it has to come before ParseCommandLine, which adds
        // the arguments to it.
        config_ = StartRunConfig(environment_.ExePath, rawCommandLine, now);
        context_.UpdateState = UpdateStateKind::Checking;
        context_.UpdateApplied = false;
    }

    // A plain return here is an orderly end without an error box. It does not stop the game:
    // CleanUp still calls LaunchGame, so an expired launcher, for example, returns before any
    // window is shown and goes straight to the start.
    void Steps() {
        // Comes before the localizer is made, so a bad value on the command line leaves here
        // without texts; LaunchGame makes up for that.
        ParseCommandLine(environment_.arguments, config_);
        ReadReleaseDescriptor(config_);
        const InstalledGame game(config_.GameGUID);
        context_.Localizer.emplace(config_.Lang, config_.Mode, config_.UnknownOptions,
                                   game.DisplayName());
        MakeFolders();
        if (config_.Expired && config_.Mode == RunMode::LAUNCHER) {
            return;
        }
        if (config_.Mode == RunMode::SETUP && CheckSwitchedOff(config_.ExeDir)) {
            return;
        }
        // The installer's run shows no main window here; its dialog appears only once an update is
        // found.
        if (config_.Mode != RunMode::SETUP) {
            presenter_.ShowMainWindow();
        }
        const TLocalizer& texts = context_.Texts();
        if (!config_.UnknownOptions.empty()) {
            Warn(texts.error_InvParams);
        }
        // GameDataDir is set only for a usable GUID, so the settings of the game may be read only
        // below this check.
        if (!IsUsableGuid(config_.GameGUID)) {
            Warn(texts.error_UnkGuid);
            return;
        }
        if (!config_.IgnoreGameNotInstalled && config_.Mode != RunMode::SETUP &&
            !game.IsRegistered()) {
            Warn(FormatText(texts.error_GameNotFound, {config_.GameGUID}));
            return;
        }
        if (context_.ExitRequested.load()) {
            return;
        }
        context_.ParserCodeBuffer.clear();
        LoadIgnoredVersions(context_.IgnoredVersions, GameSettingsPath(config_.GameDataDir));
        presenter_.SetTitle(config_.Mode == RunMode::SETUP ? texts.SetupAppCaption
                                                           : texts.NormalAppCaption);
        context_.Proxy = LoadProxySettings(UpdaterSettingsPath(config_.AppDataDir));
        presenter_.PrepareDialog();
        ShowWhileChecking();
        ProvideTls();
        presenter_.RunUpdateCheck();
        presenter_.ShowPage(DialogPage::Information);
        // Only the updater's own mode shows its result whatever the check found. The launcher and
        // the installer go on only with an update available.
        if (config_.Mode != RunMode::UPDATER &&
            context_.UpdateState != UpdateStateKind::Available) {
            presenter_.HideProgressWindow();
            return;
        }
        if (config_.Mode == RunMode::SETUP && !ShowOverInstaller()) {
            return;
        }
        if (config_.Mode == RunMode::LAUNCHER) {
            presenter_.HideProgressWindow();
            presenter_.SetApplicationIcon(0);
            presenter_.SetTitle(texts.NormalAppCaption);
        }
        // The updater's mode showed the dialog before the check and the installer's in
        // ShowOverInstaller, so this mainly serves the launcher, which had only the progress
        // window until now.
        if (!presenter_.DialogVisible() && !context_.ExitRequested.load()) {
            presenter_.ShowDialog();
        }
        loop_.WaitForUser([this] { return context_.ExitRequested.load(); });
    }

    // The calls without an error code throw when a folder cannot be made, which ends the run with
    // Run's error box; a folder that already exists is no error. An unusable GUID gets no folder,
    // and Steps warns of it afterwards.
    void MakeFolders() {
        const fs::path localAppData =
            environment_.localAppDataDir ? environment_.localAppDataDir() : LocalAppDataDir();
        config_.AppDataDir = localAppData / "Corvane";
        config_.UpdatesDir = config_.AppDataDir / "Updates";
        fs::create_directories(config_.AppDataDir);
        if (IsUsableGuid(config_.GameGUID)) {
            config_.GameDataDir = config_.AppDataDir / config_.GameGUID;
            fs::create_directories(config_.GameDataDir);
        }
        fs::create_directories(config_.UpdatesDir);
    }

    void ShowWhileChecking() {
        if (config_.Mode == RunMode::LAUNCHER) {
            // Kept in a member because the presenter gets only the handle, and the icon has to
            // outlast this method.
            gameIcon_ = ProgramIcon::ExtractFirst(config_.GameExePath);
            if (gameIcon_.IsIcon()) {
                presenter_.SetApplicationIcon(gameIcon_.Handle());
            }
            presenter_.SetTitle(context_.Texts().LauncherAppCaption);
            presenter_.ShowProgressWindow();
        } else if (config_.Mode == RunMode::UPDATER) {
            presenter_.ShowPage(DialogPage::Checking);
            presenter_.ShowDialog();
        }
    }

    void ProvideTls() {
        const CurlTlsSupport curlTls;
        // Both choices are objects that outlive the call below, so the reference binds to one of
        // them without a copy.
        const TlsSupport& tls = environment_.tls != nullptr ? *environment_.tls : curlTls;
        const TlsProvision provision =
            ProvideTlsLibraries(config_.Mode, config_.Expired, tls, context_.Texts());
        context_.SslAvailable = provision.sslAvailable;
        if (!provision.warning.empty()) {
            Warn(provision.warning);
        }
    }

    // The installer's own run: quiet when the user asked not to hear of this update again,
    // else the dialog over the installer's window with a sound. False: the run ends.
    bool ShowOverInstaller() {
        const fs::path settings = GameSettingsPath(config_.GameDataDir);
        // Both conditions must hold: with the skip value 1 and a stored version 1.2, an offered
        // 1.2 stays quiet while 1.3 brings the dialog.
        if (ReadSkipWindow(settings) == 1 && context_.Info.Version <= ReadUpdateVersion(settings)) {
            return false;
        }
        const NativeWindow parent = config_.FormsParent;
        if (parent != 0) {
            WindowRect rect;
            // Stays empty when the parent's rectangle cannot be read; the presenter is then told
            // that the position is unknown.
            std::optional<WindowRect> known;
            if (GetParentWindowRect(parent, rect)) {
                known = rect;
            }
            presenter_.PlaceDialogOverParent(ParentWindowForDialog(parent), known);
            // CleanUp undoes this for a run with a parent window, also when a later step throws;
            // without it the installer would stay locked.
            SetParentWindowEnabled(parent, false);
            NotifyParentWindow(parent);
        }
        presenter_.PlayDefaultSound();
        presenter_.ShowDialog();
        return true;
    }

    void Warn(const std::string& text) { presenter_.ShowWarning(text, BoxOwner::MainWindow); }

    // Called from Run's handlers, where an exception thrown by the box would leave Run before
    // CleanUp, so nothing may escape.
    void ShowRunError(const std::string& text) {
        try {
            presenter_.ShowNotice(text, kErrorCaption, BoxOwner::None);
        } catch (...) {  // NOLINT(bugprone-empty-catch): the windows are gone; the run ends
        }
    }

    // The two parts are guarded separately, so a failure with the windows does not keep the game
    // from starting. The loop is shut down last because LaunchGame may still ask a question or
    // show an error box.
    void CleanUp() {
        try {
            presenter_.StopAnimations();
            if (config_.FormsParent != 0) {
                SetParentWindowEnabled(config_.FormsParent, true);
                BringParentWindowToFront(config_.FormsParent);
            }
        } catch (...) {  // NOLINT(bugprone-empty-catch): the clean-up goes on regardless
        }
        try {
            LaunchGame();
        } catch (const std::exception& error) {
            ShowRunError(error.what());
        }
        loop_.ShutDown();
    }

    void LaunchGame() {
        if (config_.Mode != RunMode::LAUNCHER || config_.GameExePath.empty()) {
            return;
        }
        // The restart from the done page starts the game once the new run is over.
        if (context_.Info.AllowRecheckAfterUpdate && context_.UpdateApplied) {
            return;
        }
        if (!context_.Localizer) {
            // The run ended before its texts were made; a failed start still needs them.
            context_.Localizer.emplace(config_.Lang, config_.Mode, config_.UnknownOptions, "");
        }
        // After a torrent delivery that was applied the user is asked first, and a "no" leaves the
        // game unstarted. In the other cases that get this far the game starts without a question.
        if (context_.Info.PatchIsTorrent && context_.UpdateApplied) {
            if (!presenter_.AskYesNo(LaunchQuestion(config_.Lang), presenter_.Title(), true,
                                     BoxOwner::MainWindow)) {
                return;
            }
        }
        // Without a configured folder the game starts in its own: "D:\Games\Foo\foo.exe" gives
        // "D:\Games\Foo".
        fs::path workingDir = config_.GameExeWorkingDir;
        if (workingDir.empty()) {
            workingDir = config_.GameExePath.parent_path();
        }
        ShellExecuteRequest start;
        start.fileName = PathToUtf8(config_.GameExePath);
        start.parameters = config_.GameExeCmdLine;
        start.directory = workingDir;
        presenter_.RunShell(start);
    }

    RunContext& context_;
    RunConfig& config_;
    UiLoop& loop_;
    const RunEnvironment& environment_;
    // Must stay declared before flows_: members are built in the order of declaration, and flows_
    // is constructed with the presenter.
    DialogPresenter presenter_;
    UpdateFlows flows_;
    ProgramIcon gameIcon_;
};

}  // namespace

int RunUpdater(RunContext& context, DialogView& view, UiLoop& loop,
               const RunEnvironment& environment) {
    // The presenter and the flows live inside this local object and end with it, while the
    // context, the view, the loop and the environment are held by reference and must outlast the
    // call.
    UpdaterRun run(context, view, loop, environment);
    return run.Run();
}

}  // namespace corvane
