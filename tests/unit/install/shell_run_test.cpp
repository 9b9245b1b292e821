/*
 * Checks how ShellRun starts programs, hands documents to the desktop's opener and words its
 * refusals. Native programs run directly with their parameters, while documents go to xdg-open,
 * found through PATH, which the tests replace to control what is there. ShellRun returns before
 * the started program is done, so the tests that look at a program's output poll for the file it
 * writes. A refusal comes back as ok set to false with a complete message in error, built from the
 * text that ShellErrorText gives for the code.
 */
#include "install/shell_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "text/localizer.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(ShellErrorText, DescribesTheShellsCodes) {
    EXPECT_EQ(ShellErrorText(2), "The specified file was not found");
    EXPECT_EQ(ShellErrorText(31),
              "There is no application associated with the given file name extension");
    EXPECT_EQ(ShellErrorText(32), "The specified DLL was not found");
    // Codes without a text give an empty string, including those next to known ones, such as 33
    // after 32.
    for (const int unknown : {1, 4, 33, -1, 25}) {
        EXPECT_EQ(ShellErrorText(unknown), "") << unknown;
    }
}

class ShellRunTest : public ::testing::Test {
  protected:
    testing::TempDir dir_;
    // The language is fixed because the tests compare whole English messages.
    TLocalizer localizer_{TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "Game"};
};

TEST_F(ShellRunTest, ReportsTheShellsRefusalInTheWarningText) {
    struct Case {
        fs::path file;
        fs::path directory;
        std::string expected;
    };
    std::ofstream(dir_ / "notes.txt") << "text";
    // The last case names a file that exists, so its code 3 comes from the missing working folder.
    // That folder is reported ahead of the file's lack of a program to open it.
    const Case cases[] = {
        {dir_ / "missing.exe",
         {},
         "Unable to execute \"" + (dir_ / "missing.exe").string() +
             "\"\r\n\r\nError: The specified file was not found; Code: 2"},
        {dir_ / "no-folder" / "game.exe",
         {},
         "Unable to execute \"" + (dir_ / "no-folder" / "game.exe").string() +
             "\"\r\n\r\nError: The specified path was not found; Code: 3"},
        {dir_ / "notes.txt", dir_ / "no-folder",
         "Unable to execute \"" + (dir_ / "notes.txt").string() +
             "\"\r\n\r\nError: The specified path was not found; Code: 3"},
    };
    for (const auto& c : cases) {
        const ShellRunResult result = ShellRun(localizer_, "", c.file.string(), "", c.directory);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.expected);
    }
}

TEST_F(ShellRunTest, ADocumentWithoutADesktopOpenerHasNoAssociation) {
    std::ofstream(dir_ / "update.torrent") << "d8:announce";
    // PATH holds only the temporary folder until the end of the test, so an opener installed on
    // the machine cannot be found.
    const testing::ScopedEnv path("PATH", dir_.Path().string());  // no xdg-open there
    const ShellRunResult document =
        ShellRun(localizer_, "open", (dir_ / "update.torrent").string(), "", {});
    EXPECT_FALSE(document.ok);
    EXPECT_NE(document.error.find("; Code: 31"), std::string::npos);
    // A web address needs the same opener and fails with it.
    EXPECT_FALSE(ShellRun(localizer_, "open", "https://example.invalid/", "", {}).ok);
}

// What a stub program on PATH was started with, once it has written it.
std::string WaitForStubLog(const fs::path& log) {
    // Gives up after 500 rounds of 10 ms, about five seconds. The size is checked as well because
    // the shell creates the file for its redirection before printf fills it. If nothing appears,
    // the result is an empty string and the caller's comparison fails instead of hanging.
    for (int i = 0; i < 500 && (!fs::exists(log) || fs::file_size(log) == 0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(log);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ShellRunTest, ADocumentIsOpenedByTheDesktopAndNeverRunWhateverItsFirstBytes) {
    // Stand-ins for the desktop's opener and for wine, each noting how it was started.
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    for (const char* name : {"xdg-open", "wine", "wine64"}) {
        // Each stub writes its arguments one per line to a log named after itself. It appends, so
        // a second start within a round would add lines rather than hide the first.
        std::ofstream(bin / name) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" +
                                         (dir_ / (std::string(name) + ".log")).string() + "\"\n";
        fs::permissions(bin / name, fs::perms::owner_all);
    }
    // The stubs' folder comes first, so they win over installed programs of the same names.
    const testing::ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");
    struct Case {
        const char* name;
        std::string bytes;
        bool executable;
    };
    // The first file begins like a Windows program and the second is a script that could really
    // run. The explicit length of 24 is needed because the bytes contain zeros, and a plain
    // conversion would stop after the first three.
    const Case cases[] = {
        {"Update_6.torrent", std::string("MZ\x90\0\3\0 a Windows program", 24), false},
        {"runnable.torrent", "#!/bin/sh\ntouch \"" + (dir_ / "ran").string() + "\"\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        if (c.executable) {
            fs::permissions(file, fs::perms::owner_all);
        }
        // A log left from the previous round would end the wait at once and be compared with the
        // wrong file name.
        fs::remove(dir_ / "xdg-open.log");
        ASSERT_TRUE(ShellRun(localizer_, "open", file.string(), "/S", {}).ok);
        // The log holds only the file's path, so the "/S" parameter is not passed on to the
        // opener.
        EXPECT_EQ(WaitForStubLog(dir_ / "xdg-open.log"), file.string() + "\n");
    }
    // The wine logs would show a start as a Windows program, and "ran" would show that the script
    // itself was executed.
    EXPECT_FALSE(fs::exists(dir_ / "wine.log"));
    EXPECT_FALSE(fs::exists(dir_ / "wine64.log"));
    EXPECT_FALSE(fs::exists(dir_ / "ran"));
}

TEST_F(ShellRunTest, StartsANativeProgramWithItsParametersAndFolder) {
    const fs::path program = dir_ / "game";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\n";
    fs::permissions(program, fs::perms::owner_all);
    fs::create_directories(dir_ / "work");
    ASSERT_TRUE(ShellRun(localizer_, "", program.string(), "-a \"b c\" d;rm", dir_ / "work").ok);
    // The shell call does not wait for the program; give it a moment to write.
    const fs::path args = dir_ / "work" / "args.txt";
    // The full output is 12 bytes: 3 for "-a", 4 for "b c" and 5 for "d;rm", line ends included.
    // Waiting for that size avoids reading a half-written file.
    for (int i = 0; i < 500 && (!fs::exists(args) || fs::file_size(args) < 12); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(args);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The quoted "b c" stays one argument and the semicolon is an ordinary character, not the
    // start of a second command.
    EXPECT_EQ(text, "-a\nb c\nd;rm\n");
}

}  // namespace
}  // namespace corvane
