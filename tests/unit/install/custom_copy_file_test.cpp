#include "install/custom_copy_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(std::size_t count) {
    std::mt19937 random(static_cast<unsigned>(count));
    std::string bytes(count, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

TEST(CustomCopyFile, CopiesWholeFilesOfEverySizeAndReplacesTheDestination) {
    testing::TempDir dir;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kCopyBlockSize - 1,
                                   kCopyBlockSize, kCopyBlockSize + 1, 5 * kCopyBlockSize + 17}) {
        const std::string bytes = RandomBytes(size);
        WriteAll(dir / "source", bytes);
        WriteAll(dir / "dest", "an older and longer destination file " + std::string(size, 'x'));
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
    ui.setDialogEnabled = [&](bool enabled) { calls.push_back(enabled ? "enable" : "disable"); };
    ui.dispatchEvents = [&] { calls.push_back("dispatch"); };
    std::string error;
    ASSERT_TRUE(CustomCopyFile(dir / "source", dir / "dest", error, ui));
    EXPECT_EQ(calls, (std::vector<std::string>{"disable", "dispatch", "dispatch", "dispatch",
                                               "dispatch", "enable"}));

    // A failure after the dialog was disabled enables it again.
    calls.clear();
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
    EXPECT_EQ(error.rfind("Read error: ", 0), 0U) << error;
    EXPECT_EQ(fs::file_size(dir / "dest"), kCopyBlockSize + 10);  // what was written stays
}

TEST(CustomCopyFile, ASourceThatGrowsMeanwhileIsCopiedAsItWas) {
    testing::TempDir dir;
    const std::string bytes = RandomBytes(2 * kCopyBlockSize + 3);
    WriteAll(dir / "source", bytes);
    CopyFileUi ui;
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
    EXPECT_FALSE(fs::exists(dir / "dest"));

    EXPECT_FALSE(CustomCopyFile(dir / "source", dir / "no-such-folder" / "dest", error));
    EXPECT_EQ(error.rfind("Error creating dest file: ", 0), 0U) << error;
    EXPECT_GT(error.size(), std::string("Error creating dest file: ").size());

    EXPECT_FALSE(CustomCopyFile(dir.Path(), dir / "dest", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace corvane
