#pragma once

#include <filesystem>

namespace corvane {

// The user's folder for local application data, created when missing: %LOCALAPPDATA% on
// Windows; $XDG_DATA_HOME (when it is an absolute path), else ~/.local/share on POSIX.
// Throws std::runtime_error when the user has no home folder to put it in.
std::filesystem::path LocalAppDataDir();

// The user's desktop folder, where a downloaded .torrent file is put: the shell's desktop
// folder on Windows; on POSIX XDG_DESKTOP_DIR from user-dirs.dirs in $XDG_CONFIG_HOME (else
// ~/.config), else ~/Desktop. Not created: a missing desktop shows as a failure to write
// there. Throws std::runtime_error when the user has no home folder.
std::filesystem::path DesktopDir();

}  // namespace corvane
