// The whole 32-bit exit code of a Windows program run through Wine: the installer's
// 10003 must arrive as 10003, not as 10003 mod 256.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "install/run_and_wait.h"
#include "support/counting_wait.h"
#include "support/scoped_env.h"
#include "support/wine_test_prefix.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a missing output shows up as a failed
// comparison.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WineRunAndWaitTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { wine_ = testing::SharedWineTestPrefix(); }
    void SetUp() override {
        if (!testing::WineTestPrefix::Available()) {
            GTEST_SKIP() << "wine is not installed";
        }
        if (std::string(CORVANE_RUN_HELPER_EXE).empty()) {
            GTEST_SKIP() << "the MinGW-w64 cross compiler is not installed";
        }
        ASSERT_TRUE(wine_->Ready());
        // A copy in a folder with a space and a Cyrillic name, as installers are found.
        folder_ = dir_ / "Обновления с пробелом";
        fs::create_directories(folder_);
        // copy_file throws if the target exists; that can't happen here because dir_ belongs to a
        // single test.
        fs::copy_file(CORVANE_TEST_CHILD_EXE, folder_ / "setup.exe");
    }

    static inline testing::WineTestPrefix* wine_ = nullptr;
    testing::TempDir dir_;
    fs::path folder_;
    testing::CountingWait wait_;
    testing::ScopedEnv helper_{"CORVANE_RUN_HELPER", CORVANE_RUN_HELPER_EXE};
};

TEST_F(WineRunAndWaitTest, TheExitCodeArrivesWhole) {
    // Cut to 8 bits, 10003 would arrive as 19, 256 as 0 and -2 as 254. The start value 12345 is
    // not in the list, so a code that was never stored fails too.
    for (const std::int32_t expected : {10003, 0, 1, 256, -2}) {
        std::int32_t code = 12345;
        ASSERT_TRUE(
            RunAndWait(wait_.Wait(), folder_ / "setup.exe", std::to_string(expected), {}, code));
        EXPECT_EQ(code, expected);
    }
    // Counted over all five runs: at least one of them must have gone through the wait that was
    // passed in.
    EXPECT_GE(wait_.waits, 1);
}

TEST_F(WineRunAndWaitTest, TheParameterTextReachesTheProgramAsWritten) {
    // The program takes 0 as its exit code and out.txt as the file for listing the remaining
    // arguments. No shell may touch the text, so & and echo stay plain arguments. Under the
    // Windows quoting rules "a""b" becomes a"b, and in x\\"y the two backslashes before the quote
    // become one while the quote itself vanishes, giving x\y.
    const std::string params =
        "0 out.txt /VERYSILENT \"/DIR=C:\\Program Files\\Игра\" & echo \"a\"\"b\" x\\\\\"y";
    std::int32_t code = -1;
    ASSERT_TRUE(RunAndWait(wait_.Wait(), folder_ / "setup.exe", params, {}, code));
    EXPECT_EQ(code, 0);
    // The program ran in its own folder, so the relative out.txt lies there.
    EXPECT_EQ(ReadAll(folder_ / "out.txt"),
              "/VERYSILENT\n/DIR=C:\\Program Files\\Игра\n&\necho\na\"b\nx\\y\n");
    EXPECT_NE(ReadAll(folder_ / "out.txt.cwd").find("Обновления с пробелом"), std::string::npos);
}

TEST_F(WineRunAndWaitTest, AnUpdateInstallerEndsWithEachCodeOfTheInstallationTable) {
    if (std::string(CORVANE_TEST_PATCH_INSTALLER_EXE).empty()) {
        GTEST_SKIP() << "the MinGW-w64 cross compiler is not installed";
    }
    fs::copy_file(CORVANE_TEST_PATCH_INSTALLER_EXE, folder_ / "Update_13.exe");
    // The 0 has to stay last: it creates game.ver, and the checks for the other codes expect that
    // file to be absent. Without /DIR the installer writes into its working folder, which is
    // folder_.
    for (const std::int32_t expected :
         {10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 1, 0}) {
        SCOPED_TRACE(expected);
        std::int32_t code = -7;
        ASSERT_TRUE(RunAndWait(
            wait_.Wait(), folder_ / "Update_13.exe",
            "/VERYSILENT /FILE=game.ver /TEXT=13 /EXITCODE=" + std::to_string(expected), {}, code));
        EXPECT_EQ(code, expected);
        // Only the installer that succeeds changes the game.
        EXPECT_EQ(fs::exists(folder_ / "game.ver"), expected == 0);
    }
    EXPECT_EQ(ReadAll(folder_ / "game.ver"), "13\n");
}

// The file has the MZ signature but no valid program behind it. code starts at 0, so the last
// check shows that an error was stored along with the false result.
TEST_F(WineRunAndWaitTest, AWindowsProgramThatCannotStartGivesItsErrorCode) {
    std::ofstream(folder_ / "broken.exe", std::ios::binary) << "MZ not really a program";
    std::int32_t code = 0;
    EXPECT_FALSE(RunAndWait(wait_.Wait(), folder_ / "broken.exe", "", {}, code));
    EXPECT_NE(code, 0);
}

}  // namespace
}  // namespace corvane
