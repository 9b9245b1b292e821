#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"
#include "unit/script/script_runner.h"

namespace corvane::script::testing {
namespace {

namespace fs = std::filesystem;

bool FpcAvailable() {
    static const bool available = std::system("fpc -iV > /dev/null 2>&1") == 0;
    return available;
}

std::string Quote(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Programs marked "engine-only" use what only this engine offers (host-specific messages,
// limits); every other golden program must print the same when Free Pascal compiles it.
class FpcConformanceTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FpcConformanceTest, FreePascalPrintsTheGoldenOutput) {
    if (!FpcAvailable()) {
        GTEST_SKIP() << "fpc is not installed";
    }
    const fs::path source = GoldenDir() / (GetParam() + ".pas");
    const std::string text = ReadFile(source);
    if (text.find("{ engine-only }") != std::string::npos) {
        GTEST_SKIP() << "engine-only program";
    }
    // A folder of its own: other runs of the suite may be going on at the same time.
    const corvane::testing::TempDir temp;
    const fs::path& dir = temp.Path();
    // A copy under a neutral name: fpc looks for units next to the program, and a golden
    // file named like a unit (types, strings) would be taken for it.
    const fs::path copy = dir / "prog.pas";
    fs::copy_file(source, copy);
    const fs::path exe = dir / "prog";
    const fs::path log = dir / "fpc.log";
    const fs::path out = dir / "out.txt";
    const std::string compile = "fpc -Mdelphiunicode -Cr -FE" + Quote(dir) + " -o" + Quote(exe) +
                                " " + Quote(copy) + " > " + Quote(log) + " 2>&1";
    ASSERT_EQ(std::system(compile.c_str()), 0) << ReadFile(log);
    const std::string runCommand = Quote(exe) + " > " + Quote(out) + " 2>&1";
    std::system(runCommand.c_str());
    EXPECT_EQ(ReadFile(out), ReadFile(GoldenDir() / (GetParam() + ".out")));
}

INSTANTIATE_TEST_SUITE_P(Programs, FpcConformanceTest, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             return param.param;
                         });

}  // namespace
}  // namespace corvane::script::testing
