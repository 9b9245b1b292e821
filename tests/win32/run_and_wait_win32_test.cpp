// RunAndWait through the Win32 backend: CreateProcessW and the whole exit code.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>

#include "install/run_and_wait.h"
#include "support/counting_wait.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Looks beside the running test program, so the current folder does not matter.
fs::path TestChild() {
    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / CORVANE_TEST_CHILD_EXE;
}

class Win32RunAndWaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The blanks and Cyrillic letters put the quoting and the wide-character paths to the test
        // in each run.
        folder_ = dir_ / L"Обновления с пробелом";
        fs::create_directories(folder_);
        fs::copy_file(TestChild(), folder_ / "setup.exe");
    }

    testing::TempDir dir_;
    fs::path folder_;
    testing::CountingWait wait_;
};

TEST_F(Win32RunAndWaitTest, TheExitCodeArrivesWhole) {
    // Cut to one byte, as a POSIX exit status is, 10003 would arrive as 19, 256 as 0 and -2 as
    // 254.
    for (const std::int32_t expected : {10003, 0, 256, -2}) {
        // Preset to a number no case expects, so a code that was never set shows up.
        std::int32_t code = 12345;
        ASSERT_TRUE(
            RunAndWait(wait_.Wait(), folder_ / "setup.exe", std::to_string(expected), {}, code));
        EXPECT_EQ(code, expected);
    }
}

TEST_F(Win32RunAndWaitTest, TheParameterTextReachesTheProgramAsWritten) {
    std::int32_t code = -1;
    // The child takes 0 as its exit code and out.txt as its output file, and lists the rest. The
    // quotes hold the /DIR argument together and are gone when it arrives; & is plain text because
    // no shell takes part.
    ASSERT_TRUE(RunAndWait(wait_.Wait(), folder_ / "setup.exe",
                           "0 out.txt /VERYSILENT \"/DIR=C:\\Program Files\\Игра\" & echo", {},
                           code));
    EXPECT_EQ(code, 0);
    // The relative name out.txt lands beside setup.exe: with an empty folder argument the program
    // runs in its own folder.
    std::ifstream in(folder_ / "out.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "/VERYSILENT\n/DIR=C:\\Program Files\\Игра\n&\necho\n");
}

TEST_F(Win32RunAndWaitTest, AProgramThatCannotStartGivesTheSystemsErrorCode) {
    std::int32_t code = 0;
    // When nothing was started, code carries the Windows error in place of an exit code.
    EXPECT_FALSE(RunAndWait(wait_.Wait(), folder_ / "missing.exe", "", {}, code));
    EXPECT_EQ(code, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(
        RunAndWait(wait_.Wait(), folder_ / "setup.exe", "", folder_ / "no-such-folder", code));
    EXPECT_NE(code, 0);
}

}  // namespace
}  // namespace corvane
