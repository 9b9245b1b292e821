/*
 * Translates paths between Windows and host form in a Wine prefix laid out by hand, where links in
 * dosdevices stand for the drives. SetUp builds the folders and links before each test; the tests
 * then map paths in both directions through them and tell Windows programs from other files by
 * their first bytes.
 */
#include "platform/posix/wine_prefix.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class WinePrefixMapping : public ::testing::Test {
  protected:
    void SetUp() override {
        prefix_ = temp_ / "prefix";
        fs::create_directories(prefix_ / "dosdevices");
        fs::create_directories(prefix_ / "drive_c" / "Games" / "My Game");
        std::ofstream(prefix_ / "drive_c" / "Games" / "My Game" / "Setup.exe") << "MZ";
        fs::create_directories(temp_ / "other");
        // The c: link is relative and resolves against dosdevices, d: is absolute, and z: covers
        // the whole file system. com1 lies among them as a link that is no drive.
        fs::create_symlink("../drive_c", prefix_ / "dosdevices" / "c:");
        fs::create_symlink(temp_ / "other", prefix_ / "dosdevices" / "d:");
        fs::create_symlink("/", prefix_ / "dosdevices" / "z:");
        fs::create_symlink("/dev/ttyS0", prefix_ / "dosdevices" / "com1");
    }

    testing::TempDir temp_;
    fs::path prefix_;
};

TEST_F(WinePrefixMapping, MapsWindowsPathsThroughTheDriveLinks) {
    // fs::path compares by spelling, so the ".." of the link has to be folded away here to match
    // the result.
    const fs::path drive = (prefix_ / "dosdevices" / "../drive_c").lexically_normal();
    struct Case {
        const char* windows;
        std::optional<fs::path> host;
    };
    // Names found on disk come back in their own case, "GAMES" as "Games", while a name that is
    // not there, such as "New.exe", keeps the spelling it was given.
    const Case cases[] = {
        {"C:\\Games\\My Game\\Setup.exe", drive / "Games" / "My Game" / "Setup.exe"},
        {"c:\\GAMES\\my game\\setup.EXE", drive / "Games" / "My Game" / "Setup.exe"},
        {"C:/Games/My Game/New.exe", drive / "Games" / "My Game" / "New.exe"},
        {"C:\\..\\..\\Games", drive / "Games"},  // never above the drive's root
        {"\\\\?\\C:\\Games", drive / "Games"},
        {"D:\\x", temp_ / "other" / "x"},
        {"Z:\\etc\\hostname", fs::path("/etc/hostname")},
        {"Q:\\x", std::nullopt},     // no such drive
        {"Games\\x", std::nullopt},  // relative
        {"C:Games", std::nullopt},   // relative to the drive's folder
        {"\\\\server\\share\\x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapWindowsPathInPrefix(prefix_, c.windows), c.host) << c.windows;
    }
}

TEST_F(WinePrefixMapping, MapsAVeryDeepPathInOneStepPerComponent) {
    // A walk from the root for every component would take hours here.
    constexpr int kDepth = 300000;
    std::string windows = "C:\\GAMES";
    std::string host =
        ((prefix_ / "dosdevices" / "../drive_c").lexically_normal() / "Games").string();
    windows.reserve(windows.size() + 2 * kDepth);
    host.reserve(host.size() + 2 * kDepth);
    for (int i = 0; i < kDepth; ++i) {
        windows += "\\a";
        host += "/a";
    }
    windows += "\\..\\b";
    // The ".." removes the last "a" and "b" takes its place. With two levels, C:\GAMES\a\a\..\b
    // becomes Games/a/b, so only the last character differs.
    host.back() = 'b';
    EXPECT_EQ(MapWindowsPathInPrefix(prefix_, windows), fs::path(host));
}

TEST_F(WinePrefixMapping, FindsTheWindowsPathOfAHostFile) {
    EXPECT_EQ(MapHostPathToWindows(prefix_, prefix_ / "drive_c" / "Games" / "My Game"),
              "C:\\Games\\My Game");
    // Z: reaches this file too, but the drive whose root lies deeper is the answer.
    EXPECT_EQ(MapHostPathToWindows(prefix_, temp_ / "other" / "file.exe"), "D:\\file.exe");
    EXPECT_EQ(MapHostPathToWindows(prefix_, "/usr/bin"), "Z:\\usr\\bin");
    EXPECT_EQ(MapHostPathToWindows(prefix_, "/"), "Z:\\");

    // Without z: no drive leads to /usr/bin any more.
    fs::remove(prefix_ / "dosdevices" / "z:");
    EXPECT_EQ(MapHostPathToWindows(prefix_, "/usr/bin"), std::nullopt);
}

TEST_F(WinePrefixMapping, RecognisesWindowsProgramsByTheirSignature) {
    EXPECT_TRUE(IsWindowsProgramFile(prefix_ / "drive_c" / "Games" / "My Game" / "Setup.exe"));
    // Named like a program, but its content does not begin with "MZ". A missing file also gives
    // false.
    std::ofstream(temp_ / "script.exe") << "#!/bin/sh\n";
    EXPECT_FALSE(IsWindowsProgramFile(temp_ / "script.exe"));
    EXPECT_FALSE(IsWindowsProgramFile(temp_ / "missing.exe"));
}

}  // namespace
}  // namespace corvane
