/*
 * Runs small shell scripts through RunAndWait and checks what comes back to the caller. On true
 * the last argument holds the program's exit code, and on false the same argument holds a system
 * error code, so the return value has to be looked at first. The scripts leave files in their
 * working folder, which is how the tests see the parameters, the folder and whether the script
 * reached its end. The fixture gives each test a fresh temporary folder and a wait that counts its
 * uses.
 */
#include "install/run_and_wait.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>

#include "platform/system_error_text.h"
#include "support/counting_wait.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class RunAndWaitTest : public ::testing::Test {
  protected:
    // The temporary stream closes at the end of its statement, before anyone runs the file. This
    // order matters, as Linux refuses to execute a file that is still open for writing.
    void WriteScript(const fs::path& path, const std::string& body) {
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
    }

    testing::TempDir dir_;
    testing::CountingWait wait_;
};

TEST_F(RunAndWaitTest, ReportsTheExitCodeAndKeepsTheWindowsAlive) {
    WriteScript(dir_ / "installer", "exit 7");
    std::int32_t code = 0;
    ASSERT_TRUE(RunAndWait(wait_.Wait(), dir_ / "installer", "", {}, code));
    EXPECT_EQ(code, 7);
    // One run calls the supplied wait exactly once.
    EXPECT_EQ(wait_.waits, 1);
}

TEST_F(RunAndWaitTest, PassesTheParametersByWindowsRulesAndRunsInTheProgramsFolder) {
    fs::create_directories(dir_ / "with space");
    WriteScript(dir_ / "with space" / "setup", "printf '%s\\n' \"$@\" > args.txt; pwd > cwd.txt");
    std::int32_t code = -5;
    // Quotes group and vanish, while backslashes not followed by a quote stay as they are. No
    // shell reads the line, so $(touch x) is merely split at its space into "$(touch" and "x)".
    ASSERT_TRUE(RunAndWait(wait_.Wait(), dir_ / "with space" / "setup",
                           "/DIR=\"C:\\Games\\A B\" $(touch x) `id` ;|&", {}, code));
    EXPECT_EQ(code, 0);
    std::ifstream args(dir_ / "with space" / "args.txt");
    std::string text((std::istreambuf_iterator<char>(args)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "/DIR=C:\\Games\\A B\n$(touch\nx)\n`id`\n;|&\n");
    // The file x would exist if the substitution had been carried out.
    EXPECT_FALSE(fs::exists(dir_ / "with space" / "x"));
    std::ifstream cwd(dir_ / "with space" / "cwd.txt");
    std::string folder;
    std::getline(cwd, folder);
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link, which pwd can print differently.
    EXPECT_EQ(fs::canonical(folder), fs::canonical(dir_ / "with space"));

    fs::create_directories(dir_ / "elsewhere");
    // An explicit folder takes the place of the program's own, which the empty path above
    // selected.
    ASSERT_TRUE(
        RunAndWait(wait_.Wait(), dir_ / "with space" / "setup", "", dir_ / "elsewhere", code));
    EXPECT_TRUE(fs::exists(dir_ / "elsewhere" / "cwd.txt"));
}

// A wait that fails (an error out of the windows' loop) reaches the caller as an error,
// once the installer has ended, instead of ending the program.
TEST_F(RunAndWaitTest, AFailingWaitReachesTheCallerOnceTheInstallerEnded) {
    WriteScript(dir_ / "installer", "sleep 0.2; touch ended");
    KeepAliveWait failing;
    // This throws at once, while the script still sleeps for 0.2 seconds. The file "ended" can
    // therefore be there only if the error was held back until the script finished.
    failing.wait = [](const std::function<bool()>&) { throw std::runtime_error("loop failed"); };
    std::int32_t code = 0;
    EXPECT_THROW((void)RunAndWait(failing, dir_ / "installer", "", {}, code), std::runtime_error);
    EXPECT_TRUE(fs::exists(dir_ / "ended"));
}

TEST_F(RunAndWaitTest, AProgramThatCannotStartGivesTheSystemsErrorCode) {
    std::ofstream(dir_ / "not-executable") << "data";
    fs::permissions(dir_ / "not-executable", fs::perms::owner_read | fs::perms::owner_write);
    WriteScript(dir_ / "ok", "exit 0");
    struct Case {
        fs::path exe;
        fs::path workDir;
        std::int32_t error;
    };
    // A missing file gives 2 and a missing parent folder 3. A file without execute permission and
    // a folder both give 5. The last program is fine by itself, so 267 comes from its working
    // folder alone.
    const Case cases[] = {
        {dir_ / "missing", {}, 2},
        {dir_ / "no-folder" / "setup", {}, 3},
        {dir_ / "not-executable", {}, 5},
        {dir_.Path(), {}, 5},
        {dir_ / "ok", dir_ / "no-such-folder", 267},
    };
    for (const auto& c : cases) {
        std::int32_t code = 0;
        EXPECT_FALSE(RunAndWait(wait_.Wait(), c.exe, "", c.workDir, code)) << c.exe;
        EXPECT_EQ(code, c.error) << c.exe;
        EXPECT_FALSE(SystemErrorText(static_cast<std::uint32_t>(code)).empty());
    }
}

}  // namespace
}  // namespace corvane
