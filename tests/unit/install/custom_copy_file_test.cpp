/*
 * Runs the file copy on real files in a new temporary folder for each test and checks the copied
 * bytes, the order of the UI callbacks, the error text and what stays at the destination. The
 * dispatchEvents callback runs while a copy is under way, so the tests also use it as a hook to
 * shrink or grow the source in mid-copy. Sizes are built from kCopyBlockSize, so they stay on the
 * block boundaries if that constant changes. Two small helpers write and read whole files in
 * binary, and a seeded generator supplies repeatable contents.
 */
#include "install/custom_copy_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

#ifndef _WIN32
#include "support/bounded_fifo.h"
#endif
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    // Binary mode keeps Windows from translating line ends. A file that cannot be opened reads as
    // an empty string, because the stream's state is not checked.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a copy opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(std::size_t count) {
    // The seed is the length, so a size gives the same bytes on each run and a failure can be
    // repeated.
    std::mt19937 random(static_cast<unsigned>(count));
    std::string bytes(count, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

TEST(CustomCopyFile, CopiesWholeFilesOfEverySizeAndReplacesTheDestination) {
    testing::TempDir dir;
    // An empty file, a single byte, both sides of one block's end, and five blocks with a
    // remainder of 17 bytes.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kCopyBlockSize - 1,
                                   kCopyBlockSize, kCopyBlockSize + 1, 5 * kCopyBlockSize + 17}) {
        const std::string bytes = RandomBytes(size);
        WriteAll(dir / "source", bytes);
        // The old destination is 37 bytes longer than the source, so a tail that was not cut off
        // would show in the comparison.
        WriteAll(dir / "dest", "an older and longer destination file " + std::string(size, 'x'));
        // Success has to clear an error left over from an earlier call.
        std::string error = "stale";
        ASSERT_TRUE(CustomCopyFile(dir / "source", dir / "dest", error)) << size << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(ReadAll(dir / "dest"), bytes) << size;
    }
}

TEST(CustomCopyFile, KeepsTheDialogDisabledAndTheWindowsAliveWhileCopying) {
    testing::TempDir dir;
    WriteAll(dir / "source", RandomBytes(3 * kCopyBlockSize + 5));
    std::vector<std::string> calls;
    CopyFileUi ui;
    ui.setDialogEnabled = [&](bool enabled) { calls.emplace_back(enabled ? "enable" : "disable"); };
    ui.dispatchEvents = [&] { calls.emplace_back("dispatch"); };
    std::string error;
    ASSERT_TRUE(CustomCopyFile(dir / "source", dir / "dest", error, ui));
    // Three full blocks and a rest of 5 bytes make four dispatches, one per block read, inside a
    // single disable and enable pair.
    EXPECT_EQ(calls, (std::vector<std::string>{"disable", "dispatch", "dispatch", "dispatch",
                                               "dispatch", "enable"}));

    // A failure after the dialog was disabled enables it again.
    calls.clear();
    // This callback no longer records itself, so calls holds just the dialog changes. It leaves
    // one block of three, which makes the copy run out of source.
    ui.dispatchEvents = [&] { fs::resize_file(dir / "source", kCopyBlockSize); };
    WriteAll(dir / "source", RandomBytes(3 * kCopyBlockSize));
    EXPECT_FALSE(CustomCopyFile(dir / "source", dir / "dest", error, ui));
    EXPECT_EQ(calls.back(), "enable");
}

TEST(CustomCopyFile, ASourceCutShortMeanwhileFailsInsteadOfLooping) {
    testing::TempDir dir;
    WriteAll(dir / "source", RandomBytes(4 * kCopyBlockSize));
    CopyFileUi ui;
    ui.dispatchEvents = [&] { fs::resize_file(dir / "source", kCopyBlockSize + 10); };
    std::string error;
    EXPECT_FALSE(CustomCopyFile(dir / "source", dir / "dest", error, ui));
    // rfind with position 0 tests for a prefix; the system's own reason after it is not pinned.
    EXPECT_EQ(error.rfind("Read error: ", 0), 0U) << error;
    EXPECT_EQ(fs::file_size(dir / "dest"), kCopyBlockSize + 10);  // what was written stays
}

TEST(CustomCopyFile, ASourceThatGrowsMeanwhileIsCopiedAsItWas) {
    testing::TempDir dir;
    const std::string bytes = RandomBytes(2 * kCopyBlockSize + 3);
    WriteAll(dir / "source", bytes);
    CopyFileUi ui;
    // Each dispatch appends 4 bytes, so a copy that read until the end of the file would take in
    // "more". The size found at the start is the limit.
    ui.dispatchEvents = [&] {
        std::ofstream(dir / "source", std::ios::binary | std::ios::app) << "more";
    };
    std::string error;
    ASSERT_TRUE(CustomCopyFile(dir / "source", dir / "dest", error, ui)) << error;
    EXPECT_EQ(ReadAll(dir / "dest"), bytes);
}

TEST(CustomCopyFile, NamesTheFailingStep) {
    testing::TempDir dir;
    WriteAll(dir / "source", "data");
    std::string error;
    EXPECT_FALSE(CustomCopyFile(dir / "missing", dir / "dest", error));
    EXPECT_EQ(error.rfind("Error opening source file: ", 0), 0U) << error;
    EXPECT_GT(error.size(), std::string("Error opening source file: ").size());
    // The source is opened before the destination is created, so a missing source leaves no empty
    // file behind.
    EXPECT_FALSE(fs::exists(dir / "dest"));

    EXPECT_FALSE(CustomCopyFile(dir / "source", dir / "no-such-folder" / "dest", error));
    EXPECT_EQ(error.rfind("Error creating dest file: ", 0), 0U) << error;
    EXPECT_GT(error.size(), std::string("Error creating dest file: ").size());

    // A folder as the source must fail with some message; which step reports it is left open.
    EXPECT_FALSE(CustomCopyFile(dir.Path(), dir / "dest", error));
    EXPECT_FALSE(error.empty());
}

#ifndef _WIN32
// A link or a FIFO at either name: the source must be a regular file (a FIFO would never
// end, a link could copy a file from anywhere), the destination's name is replaced, never
// written through or waited on.
TEST(CustomCopyFile, NeitherFollowsALinkNorWaitsOnAFifo) {
    testing::TempDir dir;
    const fs::path outside = dir / "outside";
    struct Case {
        const char* name;
        std::function<void(const fs::path& source, const fs::path& dest)> put;
        const char* error;  // empty: the copy succeeds
    };
    const std::vector<Case> cases = {
        {"the source is a link",
         [&](const fs::path& source, const fs::path&) { fs::create_symlink(outside, source); },
         "Error opening source file: Not a regular file"},
        {"the source is a FIFO",
         [](const fs::path& source, const fs::path&) { ASSERT_TRUE(testing::MakeFifo(source)); },
         "Error opening source file: Not a regular file"},
        {"the destination is a link",
         [&](const fs::path&, const fs::path& dest) { fs::create_symlink(outside, dest); }, ""},
        {"the destination is a FIFO",
         [](const fs::path&, const fs::path& dest) { ASSERT_TRUE(testing::MakeFifo(dest)); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = dir / "source";
        const fs::path dest = dir / "dest";
        fs::remove(source);
        fs::remove(dest);
        WriteAll(outside, "not ours");
        c.put(source, dest);
        // symlink_status looks at the name itself. Following it would lead through the link to the
        // outside file, and writing to a FIFO here would block the test.
        if (!fs::exists(fs::symlink_status(source))) {
            WriteAll(source, "the update");
        }
        // In the two link cases neither name is a FIFO, and dest is handed over merely to have a
        // path.
        const fs::path fifo = fs::is_fifo(fs::symlink_status(source)) ? source : dest;
        std::string error;
        bool copied = false;
        ASSERT_TRUE(testing::FinishesWithoutWaitingOn(
            fifo, [&] { copied = CustomCopyFile(source, dest, error); }));
        EXPECT_EQ(copied, std::string(c.error).empty()) << error;
        // For the cases that succeed c.error is empty, and an empty prefix matches any text; there
        // the line above does the checking.
        EXPECT_EQ(error.rfind(c.error, 0), 0U) << error;
        EXPECT_EQ(ReadAll(outside), "not ours");
        if (copied) {
            // The link or FIFO itself must have been replaced by a regular file, which a status
            // that follows links could not tell.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dest)));
            EXPECT_EQ(ReadAll(dest), "the update");
        }
    }
}
#endif

}  // namespace
}  // namespace corvane
