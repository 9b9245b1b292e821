// The lock that keeps two runs apart on one update file: within the process, against
// another process, and against whatever hostile thing lies at the lock file's place.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(FileLock, OneHolderAtATimeAndTheFileStays) {
    testing::TempDir dir;
    const fs::path path = dir.Path() / "patch.exe.lock";
    std::string error;
    FileLock first;
    ASSERT_EQ(first.TryLock(path, error), FileLock::Outcome::Locked) << error;
    EXPECT_TRUE(first.Held());
    FileLock second;
    EXPECT_EQ(second.TryLock(path, error), FileLock::Outcome::Busy);
    EXPECT_FALSE(second.Held());
    first.Unlock();
    EXPECT_FALSE(first.Held());
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(second.TryLock(path, error), FileLock::Outcome::Locked) << error;
}

// The lock is the system's own: another program asking for it without waiting is refused
// while we hold it, and gets it once we let go.
TEST(FileLock, AnotherProcessIsKeptOut) {
    if (!testing::ProgramAvailable("flock")) {
        GTEST_SKIP() << "the flock program is not installed";
    }
    testing::TempDir dir;
    const fs::path path = dir.Path() / "patch.exe.lock";
    const std::vector<std::string> other = {"flock", "--nonblock",  "--conflict-exit-code",
                                            "42",    path.string(), "true"};
    std::string error;
    {
        FileLock held;
        ASSERT_EQ(held.TryLock(path, error), FileLock::Outcome::Locked) << error;
        EXPECT_EQ(testing::RunProgram(other), 42);
    }
    EXPECT_EQ(testing::RunProgram(other), 0);
}

// Nothing but a regular file is taken as the lock file: a link is not followed (its target
// stays untouched), and a FIFO does not stall the open.
TEST(FileLock, RefusesWhatIsNoRegularFile) {
    testing::TempDir dir;
    const fs::path target = dir.Path() / "elsewhere.txt";
    const struct {
        const char* name;
        void (*plant)(const fs::path& at, const fs::path& target);
    } cases[] = {
        {"a link to a file",
         [](const fs::path& at, const fs::path& to) { fs::create_symlink(to, at); }},
        {"a dangling link", [](const fs::path& at,
                               const fs::path& to) { fs::create_symlink(to.string() + ".x", at); }},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
        {"a FIFO",
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(target) << "kept";
        const fs::path path = dir.Path() / (std::string(c.name) + ".lock");
        c.plant(path, target);
        std::string error;
        FileLock lock;
        EXPECT_EQ(lock.TryLock(path, error), FileLock::Outcome::Failed);
        EXPECT_FALSE(lock.Held());
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_EQ(fs::file_size(target), 4U);
        EXPECT_FALSE(fs::exists(dir.Path() / "elsewhere.txt.x"));
    }
}

}  // namespace
}  // namespace corvane
