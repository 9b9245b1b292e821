/*
 * Runs the publish tool's run-script command as a child process and compares its exit code, output
 * and error text with a table of expectations. The source of a row goes into a script in a fresh
 * temporary folder, the row's options follow the script's path on the command line, and that path
 * is filled into the expected error text before the comparison. A separate test calls the command
 * without a script.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

const fs::path kTool = CORVANE_PUBLISH_TOOL;

struct Case {
    const char* name;
    const char* source;  // null: no file is written
    int exitCode;
    const char* out;
    const char* err;  // "@" stands for the script's path
    // Appended after the script's path; the empty default lets most rows leave it out.
    std::vector<std::string> options = {};
};

class RunScriptTool : public ::testing::TestWithParam<Case> {};

TEST_P(RunScriptTool, ExitCodeAndMessages) {
    // A folder of its own: other runs of the suite may be going on at the same time.
    const testing::TempDir temp;
    const fs::path& dir = temp.Path();
    const fs::path script = dir / "prog.pas";
    if (GetParam().source != nullptr) {
        // The unnamed stream is closed at the end of this statement, so the whole script is on
        // disk before the tool starts.
        std::ofstream(script, std::ios::binary) << GetParam().source;
    }
    std::vector<std::string> command{kTool.string(), "run-script", script.string()};
    command.insert(command.end(), GetParam().options.begin(), GetParam().options.end());
    const testing::CapturedRun run = testing::RunCapturing(command, dir);
    std::string expectedErr = GetParam().err;
    // The search resumes behind the inserted path. Starting again at the same place would find an
    // "@" inside the path itself and never finish.
    for (std::size_t at = expectedErr.find('@'); at != std::string::npos;
         at = expectedErr.find('@', at)) {
        expectedErr.replace(at, 1, script.string());
        at += script.string().size();
    }
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.out, GetParam().out);
    EXPECT_EQ(run.err, expectedErr);
}

// The expected codes are 0 for a completed run, even with a warning, 1 for a script stopped while
// running, 2 for an unusable call or file and 3 for a compile error. In "Runs", 1 + 2:3 prints the
// sum 3 in a field of width 3, so 'hi ' plus two padding blanks gives three blanks before the 3.
// Row names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunScriptTool,
    ::testing::Values(
        Case{"Runs", "begin WriteLn('hi ', 1 + 2:3, ' ', 2.5:0:1); end.", 0, "hi   3 2.5\n", ""},
        Case{"CompileError", "begin\n  x := 1;\nend.", 3, "", "@:2: Identifier not found \"x\"\n"},
        Case{"Warning",
             "procedure P;\nvar\n  n: Integer;\nbegin\nend;\nbegin\n  P;\n  Write('ok');\nend.", 0,
             "ok", "@:3: warning: Local variable \"n\" not used\n"},
        Case{"Uncaught", "begin\n  WriteLn('start');\n  raise EConvertError.Create('bad');\nend.",
             1, "start\n", "@:3: EConvertError: bad\n"},
        Case{"MissingFile", nullptr, 2, "", "corvane-publish run-script: cannot read @\n"},
        Case{"TimeLimit",
             "begin\n  WriteLn('looping');\n  while True do;\nend.",
             1,
             "looping\n",
             "@:3: stopped at the time limit of 1 s (--time-limit SECONDS)\n",
             {"--time-limit", "1"}},
        Case{"BadTimeLimit",
             "begin end.",
             2,
             "",
             "corvane-publish run-script: --time-limit needs a whole number of at least 1, not "
             "\"0\"\n",
             {"--time-limit", "0"}},
        Case{"HugeWidth", "begin\n  Write(1:2147483647);\nend.", 1, "",
             "@:2: EOutOfMemory: String too long\n"}),
    [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

TEST(RunScriptToolArguments, WrongArgumentCountIsAUsageError) {
    const testing::TempDir temp;
    const testing::CapturedRun run =
        testing::RunCapturing({kTool.string(), "run-script"}, temp.Path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "corvane-publish run-script: expected one script file\n");
}

}  // namespace
}  // namespace corvane
