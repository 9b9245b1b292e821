/*
 * Checks the message ShellRun builds for a file that does not exist, and that the platform calls
 * for user folders and system error texts give usable answers.
 */
#include <gtest/gtest.h>

#include "install/shell_run.h"
#include "platform/system_error_text.h"
#include "platform/user_folders.h"
#include "support/temp_dir.h"
#include "text/localizer.h"

namespace corvane {
namespace {

TEST(Win32ShellRun, ReportsAMissingFileWithTheShellsCode) {
    testing::TempDir dir;
    const TLocalizer localizer(TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "Game");
    const std::string file = (dir / "missing.exe").string();
    const ShellRunResult result = ShellRun(localizer, "", file, "", {});
    EXPECT_FALSE(result.ok);
    // 2 is the number for a missing file both as SE_ERR_FNF and as ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(result.error, "Unable to execute \"" + file +
                                "\"\r\n\r\nError: The specified file was not found; "
                                "Code: 2");
}

TEST(Win32Platform, KnowsTheUsersFoldersAndTheSystemsWords) {
    EXPECT_TRUE(std::filesystem::is_directory(LocalAppDataDir()));
    EXPECT_FALSE(DesktopDir().empty());
    EXPECT_FALSE(SystemErrorText(2).empty());
    // The texts are compared with each other because their wording depends on the system's
    // language.
    EXPECT_NE(SystemErrorText(2), SystemErrorText(5));
}

}  // namespace
}  // namespace corvane
