/*
 * Checks that DesktopDir takes the desktop's folder from user-dirs.dirs and falls back to Desktop
 * in the home folder when that file gives no usable entry.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/user_folders.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

TEST(DesktopDir, FollowsUserDirsElseDesktopInHome) {
    testing::TempDir home;
    const testing::ScopedEnv homeEnv("HOME", home.Path().string());
    // Unset, so that the file is looked for in .config under the temporary home and not in the
    // real user's settings.
    const testing::ScopedEnv configEnv("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(DesktopDir(), home / "Desktop");

    std::filesystem::create_directories(home / ".config");
    struct Case {
        const char* line;
        std::filesystem::path desktop;
    };
    // Leading spaces and an escaped quote are accepted. A commented line, a relative path and
    // another folder's key all lead to the fallback.
    const Case cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"", home / "Рабочий стол"},
        {"  XDG_DESKTOP_DIR=\"/srv/desk\"", "/srv/desk"},
        {"XDG_DESKTOP_DIR=\"$HOME\"", home.Path()},
        {"XDG_DESKTOP_DIR=\"$HOME/with \\\"quote\"", home / "with \"quote"},
        {"# XDG_DESKTOP_DIR=\"/commented\"", home / "Desktop"},
        {"XDG_DESKTOP_DIR=relative", home / "Desktop"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"", home / "Desktop"},
    };
    for (const auto& c : cases) {
        // Opening the stream empties the file, so each case sees only its own line.
        std::ofstream(home / ".config" / "user-dirs.dirs") << c.line << "\n";
        EXPECT_EQ(DesktopDir(), c.desktop) << c.line;
    }

    testing::TempDir config;
    // The file in this folder now takes precedence over the one in .config, while $HOME inside it
    // still means the home folder.
    const testing::ScopedEnv otherConfig("XDG_CONFIG_HOME", config.Path().string());
    std::ofstream(config / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Elsewhere\"\n";
    EXPECT_EQ(DesktopDir(), home / "Elsewhere");
}

}  // namespace
}  // namespace corvane
