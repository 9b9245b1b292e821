// What a click on a link of the dialog does, by its target.
#include <gtest/gtest.h>

#include <string>

#include "flows/shell_runner.h"
#include "settings/game_settings.h"
#include "settings/ignored_versions.h"
#include "unit/flows/presenter_fixture.h"

namespace corvane {
namespace {

// Sends link targets through OnLinkClicked and checks where each one ends up. Targets with the
// wnd: prefix are commands handled inside the program, web, mail and magnet addresses go to the
// shell, and other non-empty targets are refused with a warning box. The fixture counts
// integrations and checks and records shell requests, so the first tests open nothing. The last
// two use the program's own shell runner and empty its PATH to make it fail.
class DialogLinks : public testing::PresenterTest {};

TEST_F(DialogLinks, ByTarget) {
    struct Case {
        const char* target;
        int integrations;
        int checks;
        const char* opened;  // nullptr: nothing goes to the shell
        bool refused;        // the shell's error box says the link failed
    };
    const Case cases[] = {
        {"wnd:integrate", 1, 0, nullptr, false},
        {"wnd:clearignoredlist", 0, 1, nullptr, false},
        {"wnd:", 0, 0, nullptr, false},
        {"wnd:Integrate", 0, 0, nullptr, false},
        {"wnd:quit", 0, 0, nullptr, false},
        {"", 0, 0, nullptr, false},
        {"https://mirror.example/patch", 0, 0, "https://mirror.example/patch", false},
        {"HTTP://mirror.example/", 0, 0, "HTTP://mirror.example/", false},
        {"mailto:support@example.org", 0, 0, "mailto:support@example.org", false},
        {"magnet:?xt=urn:btih:0123456789abcdef", 0, 0, "magnet:?xt=urn:btih:0123456789abcdef",
         false},
        // Not an address: through the shell it would run whatever it names.
        {"C:\\Windows\\System32\\cmd.exe", 0, 0, nullptr, true},
        {"/usr/bin/xterm", 0, 0, nullptr, true},
        {"file:///etc/passwd", 0, 0, nullptr, true},
        {"https://", 0, 0, nullptr, true},
        {"magnet:", 0, 0, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        presenter.reset();
        actions.integrations = 0;
        // Zeroed before Start, so a check begun by merely showing the dialog would be counted too.
        checks = 0;
        shellRequests.clear();
        view.boxes.clear();
        Start();
        presenter->ShowPage(DialogPage::Done);
        presenter->OnLinkClicked(c.target);
        EXPECT_EQ(actions.integrations, c.integrations);
        EXPECT_EQ(checks, c.checks);
        if (c.opened == nullptr) {
            // This covers the refused targets as well: they get the wording of a shell error
            // although no request was made.
            EXPECT_TRUE(shellRequests.empty());
        } else {
            ASSERT_EQ(shellRequests.size(), 1U);
            EXPECT_EQ(shellRequests[0].operation, "open");
            EXPECT_EQ(shellRequests[0].fileName, c.opened);
            EXPECT_EQ(shellRequests[0].showCommand, kShowNormal);
        }
        if (c.refused) {
            ASSERT_EQ(view.boxes.size(), 1U);
            EXPECT_EQ(view.boxes[0].request.icon, MessageIcon::Warning);
            EXPECT_EQ(view.boxes[0].request.text,
                      "Unable to execute \"" + std::string(c.target) +
                          "\"\r\n\r\nError: There is no application associated with the given "
                          "file name extension; Code: 31");
        } else {
            EXPECT_TRUE(view.boxes.empty());
        }
    }
}

TEST_F(DialogLinks, ClearIgnoredListSavesRechecksAndShowsTheOutcome) {
    AddIgnoredVersions(context.IgnoredVersions, "12,13");
    // The list is saved first, so that the empty value read back below proves the clearing reached
    // the file and not just memory.
    ASSERT_TRUE(SaveIgnoredVersions(context.IgnoredVersions, GameSettingsFile()).ok());
    context.UpdateState = UpdateStateKind::NoUpdate;
    Start();
    presenter->ShowPage(DialogPage::Information);
    view.calls.clear();
    // The next check reports a different state than the context holds, which shows that its result
    // was taken over: NoUpdate becomes Available.
    nextCheckState = UpdateStateKind::Available;

    presenter->OnLinkClicked("wnd:clearignoredlist");
    EXPECT_EQ(context.IgnoredVersions.Count(), 0);
    EXPECT_EQ(ReadIgnoredVersionValue(GameSettingsFile()), "");
    EXPECT_EQ(view.options.ignoredLines, std::vector<std::string>{"<empty>"});
    EXPECT_EQ(view.CallsStartingWith("ShowPage"),
              (std::vector<std::string>{"ShowPage Checking", "ShowPage Information"}));
    EXPECT_EQ(context.UpdateState, UpdateStateKind::Available);
    // The change has been saved and followed by a check, so nothing is left pending for later.
    EXPECT_FALSE(context.IgnoredListChanged);
}

TEST_F(DialogLinks, ClearIgnoredListOfAnEmptyListOnlyRechecks) {
    Start();
    presenter->OnLinkClicked("wnd:clearignoredlist");
    EXPECT_EQ(checks, 1);
    // With nothing to clear, no settings file may appear, yet the check still runs once.
    EXPECT_FALSE(std::filesystem::exists(GameSettingsFile()));
}

TEST_F(DialogLinks, TheDefaultShellRunnerReportsARefusalInAWarningBox) {
    context.Config.Mode = RunMode::UPDATER;
    context.Localizer.emplace(TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "Game X");
    DialogPresenter::Services services;
    // A check that leaves the windows as they are.
    services.check = [](RunContext&) {
        CheckOutcome nothing;
        nothing.runEnded = true;
        return nothing;
    };
    // No shell runner is set in the services, so the presenter falls back on its default one,
    // which is what this test is after.
    services.decimalSeparator = ".";
    // PATH without any opener: the shell has nothing to open the address with.
    testing::ScopedEnv path("PATH", PathToUtf8(dir / "empty"));
    DialogPresenter own(context, view, view.loop, std::move(services));
    own.ShowDialog();
    own.OnLinkClicked("https://mirror.example/");
    ASSERT_EQ(view.boxes.size(), 1U);
    EXPECT_EQ(view.boxes[0].request.icon, MessageIcon::Warning);
    EXPECT_EQ(view.boxes[0].request.caption, "");
    // Only the beginning is compared; the reason that follows "Error: " is left open.
    EXPECT_TRUE(view.boxes[0].request.text.starts_with(
        "Unable to execute \"https://mirror.example/\"\r\n\r\nError: "));
    EXPECT_EQ(view.boxes[0].owner, BoxOwner::MainWindow);
}

TEST_F(DialogLinks, TheProgramShellRunnerSpeaksTheRunsLanguageOfTheMoment) {
    context.Localizer.emplace(TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "Game X");
    const ShellRunner shell = ProgramShellRunner(context);
    // The runner speaks the run's texts as they are when it runs, not when it was made.
    context.Localizer.emplace(TUpdaterLanguage::ulRus, RunMode::UPDATER, "", "Game X");
    testing::ScopedEnv path("PATH", PathToUtf8(dir / "empty"));
    ShellExecuteRequest request;
    request.operation = "open";
    request.fileName = "https://mirror.example/";
    const ShellRunResult result = shell(request);
    // The failure comes back in the result, with its text ready to show.
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.starts_with(
        "Невозможно выполнить \"https://mirror.example/\"\r\n\r\nОшибка: "))
        << result.error;
    // The refusal is the presenter's to show.
    EXPECT_TRUE(view.boxes.empty());
}

}  // namespace
}  // namespace corvane
