// The native stand-in for an update's installer, run as the installation runs installers.
#include <gtest/gtest.h>

#include "install/run_and_wait.h"
#include "support/counting_wait.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// All three rounds use the same folders, so each one starts from the game file and log that the
// previous round left behind.
TEST(PatchInstallerProgramTest, EndsWithTheChosenCodeAndChangesTheGameOnlyOnSuccess) {
    testing::TempDir dir;
    testing::CountingWait wait;
    const fs::path game = dir / "Game Folder";
    const fs::path updates = dir / "updates";
    fs::create_directories(game);
    fs::create_directories(updates);
    fs::copy_file(CORVANE_TEST_PATCH_INSTALLER, updates / "Update_13");
    testing::WriteBytes(game / "game.ver", "12\n");

    // The failing codes come first, while game.ver must still read 12. With 0 first the file would
    // already hold 13, and the check for the failing codes would no longer hold.
    for (const std::int32_t expected : {1, 42, 0}) {
        SCOPED_TRACE(expected);
        // The quotes enclose the whole /DIR= argument because the game folder's name has a space.
        // The log must show it as one line without the quotes.
        const std::string params =
            "/VERYSILENT /SP- \"/DIR=" + game.string() +
            "\" /FILE=game.ver /TEXT=13 /LOG=args.txt /EXITCODE=" + std::to_string(expected);
        // A value outside the tested codes, so a call that leaves it unset is noticed.
        std::int32_t code = -7;
        ASSERT_TRUE(RunAndWait(wait.Wait(), updates / "Update_13", params, {}, code));
        EXPECT_EQ(code, expected);
        // The log lies in the program's folder, where it runs.
        EXPECT_EQ(testing::ReadBytes(updates / "args.txt"),
                  "/VERYSILENT\n/SP-\n/DIR=" + game.string() +
                      "\n/FILE=game.ver\n/TEXT=13\n/LOG=args.txt\n/EXITCODE=" +
                      std::to_string(expected) + "\n");
        EXPECT_EQ(testing::ReadBytes(game / "game.ver"), expected == 0 ? "13\n" : "12\n");
    }
}

}  // namespace
}  // namespace corvane
