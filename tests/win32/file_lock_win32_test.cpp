// The lock of an update file with the Windows backend: one holder at a time, also between
// two handles of this process, and nothing but a regular file taken as the lock file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_lock.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(FileLockWin32, OneHolderAtATimeAndAFolderIsRefused) {
    testing::TempDir dir;
    const fs::path path = dir.Path() / "patch.exe.lock";
    std::string error;
    FileLock first;
    ASSERT_EQ(first.TryLock(path, error), FileLock::Outcome::Locked) << error;
    FileLock second;
    EXPECT_EQ(second.TryLock(path, error), FileLock::Outcome::Busy);
    first.Unlock();
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(second.TryLock(path, error), FileLock::Outcome::Locked) << error;

    fs::create_directory(dir.Path() / "folder.lock");
    FileLock folder;
    EXPECT_EQ(folder.TryLock(dir.Path() / "folder.lock", error), FileLock::Outcome::Failed);
    EXPECT_FALSE(folder.Held());
}

}  // namespace
}  // namespace corvane
