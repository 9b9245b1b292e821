/*
 * Runs each golden script program through the engine and compares its output with the .out file
 * beside it, one test for each name from GoldenCases.
 */
#include <gtest/gtest.h>

#include "unit/script/script_runner.h"

namespace corvane::script::testing {
namespace {

// Each tests/script/NAME.pas runs through the engine and must print NAME.out exactly.
class GoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, PrintsExpectedOutput) {
    const std::filesystem::path dir = GoldenDir();
    const std::string source = ReadFile(dir / (GetParam() + ".pas"));
    // Keeps an empty text from being run as if it were the program.
    ASSERT_FALSE(source.empty());
    const std::filesystem::path expectedPath = dir / (GetParam() + ".out");
    // A missing .out file fails here with its path, not later as a difference in text.
    ASSERT_TRUE(std::filesystem::exists(expectedPath)) << expectedPath;
    const ProgramRun run = RunProgram(source);
    EXPECT_EQ(GoldenText(run), ReadFile(expectedPath));
}

INSTANTIATE_TEST_SUITE_P(Programs, GoldenTest, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             return param.param;
                         });

}  // namespace
}  // namespace corvane::script::testing
