// The Windows backend's block file: only regular files are opened for reading, and a file
// created for writing replaces a link or junction at its name instead of writing through it.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/block_file.h"
#include "platform/path_kind.h"
#include "platform/regular_file.h"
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

TEST(Win32BlockFile, OpensOnlyRegularFilesForReading) {
    testing::TempDir dir;
    WriteAll(dir / "file", "bytes");
    BlockFile file;
    std::string error;
    EXPECT_TRUE(file.OpenForRead(dir / "file", error)) << error;
    // A device (the null device answers to this name in every folder) and a folder.
    for (const fs::path& path : {fs::path(L"NUL"), dir.Path()}) {
        EXPECT_FALSE(file.OpenForRead(path, error)) << path;
        EXPECT_FALSE(file.IsOpen());
    }
    std::string bytes;
    EXPECT_EQ(ReadRegularFile(L"NUL", 100, bytes, error), FileReadResult::NotRegularFile);
    EXPECT_EQ(ReadRegularFile(dir / "missing", 100, bytes, error), FileReadResult::Missing);
    EXPECT_EQ(KindAt(dir.Path()), PathKind::Folder);
    EXPECT_EQ(KindAt(dir / "file"), PathKind::RegularFile);
}

TEST(Win32BlockFile, CreatingReplacesAFileOrALinkAndRefusesAFolder) {
    testing::TempDir dir;
    WriteAll(dir / "dest", "an older and longer file");
    std::string error;
    ASSERT_TRUE(ReplaceWithNewFile(dir / "dest", "new", error)) << error;
    EXPECT_EQ(ReadAll(dir / "dest"), "new");

    fs::create_directory(dir / "folder");
    BlockFile file;
    EXPECT_FALSE(file.CreateForWrite(dir / "folder", error));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));

    WriteAll(dir / "outside", "not ours");
    // Wine answers the call without making a link.
    if (!CreateSymbolicLinkW((dir / "link").c_str(), (dir / "outside").c_str(), 0) ||
        KindAt(dir / "link") != PathKind::Link) {
        std::cout << "no symbolic links here: the link case is left out\n";
        return;
    }
    EXPECT_FALSE(file.OpenForRead(dir / "link", error));
    ASSERT_TRUE(ReplaceWithNewFile(dir / "link", "ours", error)) << error;
    EXPECT_EQ(ReadAll(dir / "outside"), "not ours");
    EXPECT_EQ(ReadAll(dir / "link"), "ours");
    EXPECT_EQ(KindAt(dir / "link"), PathKind::RegularFile);
}

}  // namespace
}  // namespace corvane
