#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flows/dialog_presenter.h"
#include "flows/get_update_info.h"
#include "flows/run_context.h"
#include "support/fake_dialog_view.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "text/path_text.h"

namespace corvane::testing {

// The download and integration flows as the presenter sees them: counted, and able to act
// like a user while they run.
class RecordingActions final : public UpdateActions {
  public:
    int downloads = 0;
    int integrations = 0;
    std::function<void()> whileDownloading;

    void DownloadAndInstall() override {
        ++downloads;
        if (whileDownloading) {
            whileDownloading();
        }
    }
    void Integrate() override { ++integrations; }
};

// A dialog presenter over the fake view, in English, with the run's folders in a temporary
// folder and the check and the shell replaced by recorders. The check finds nextCheckState
// with the update page's text "checked", unless a test gives it a whole outcome.
class PresenterTest : public ::testing::Test {
  protected:
    PresenterTest() {
        context.Config.Lang = TUpdaterLanguage::ulEng;
        context.Config.GameGUID = "{11111111-2222-3333-4444-555555555555}";
        context.Config.AppDataDir = dir / "Corvane";
        context.Config.GameDataDir = context.Config.AppDataDir / context.Config.GameGUID;
        context.Config.UpdatesDir = context.Config.AppDataDir / "Updates";
        context.Config.ExePath = dir / "bin" / "corvane";
        context.Config.RestartCmdLine = "/GAMEGUID=x /LANG=EN";
        std::filesystem::create_directories(context.Config.GameDataDir);
        std::filesystem::create_directories(context.Config.UpdatesDir);
        // Where a check that offers an update keeps its file.
        context.PatchFilePath = context.Config.UpdatesDir / "update.exe";
    }

    // Builds the presenter as startup does: texts for the mode, the options page prepared,
    // the title set. The dialog is not shown yet.
    void Make(RunMode mode = RunMode::UPDATER) {
        context.Config.Mode = mode;
        context.Localizer.emplace(TUpdaterLanguage::ulEng, mode, "", "Game X");
        DialogPresenter::Services services;
        services.check = [this](RunContext&) {
            ++checks;
            if (duringCheck) {
                duringCheck();
            }
            if (nextOutcome) {
                return *nextOutcome;
            }
            CheckOutcome outcome;
            outcome.state = nextCheckState;
            outcome.updatePageText = "checked";
            outcome.title = presenter->Title();
            return outcome;
        };
        services.shell = [this](const ShellExecuteRequest& request) {
            shellRequests.push_back(request);
            return ShellRunResult{true, {}};
        };
        services.decimalSeparator = ".";
        presenter.emplace(context, view, view.loop, std::move(services));
        presenter->SetUpdateActions(&actions);
        presenter->SetTitle("Game X Updater");
        presenter->PrepareDialog();
    }

    // Made and shown, as the UPDATER mode shows it.
    void Start(RunMode mode = RunMode::UPDATER) {
        Make(mode);
        presenter->ShowDialog();
    }

    void Offer(std::int32_t version = 12) {
        context.UpdateState = UpdateStateKind::Available;
        context.Info.Version = version;
        context.Info.Desc = "New things";
    }

    std::filesystem::path GameSettingsFile() const {
        return context.Config.GameDataDir / "Settings.ini";
    }

    TempDir dir;
    // The proxy password's protection key lands in the temporary folder.
    ScopedEnv home{"HOME", PathToUtf8(dir / "home")};
    ScopedEnv dataHome{"XDG_DATA_HOME", PathToUtf8(dir / "data")};
    RunContext context;
    FakeDialogView view;
    RecordingActions actions;
    std::vector<ShellExecuteRequest> shellRequests;
    UpdateStateKind nextCheckState = UpdateStateKind::NoUpdate;
    // What the check finds instead of nextCheckState, and what it does while it fetches.
    std::optional<CheckOutcome> nextOutcome;
    std::function<void()> duringCheck;
    int checks = 0;
    std::optional<DialogPresenter> presenter;
};

}  // namespace corvane::testing
