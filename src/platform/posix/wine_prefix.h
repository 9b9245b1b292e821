#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The Wine prefix the updater works in: WINEPREFIX when set, else ~/.wine, the same rule
// wine itself follows, so the registry we read is the one the started programs see.
std::filesystem::path WinePrefixDir();

// A Windows path ("C:\Games\setup.exe") on the host, through the prefix's drive links in
// dosdevices/. Names are matched without regard to case where the exact name is missing,
// as Wine does. Empty for relative paths, network paths and drives the prefix lacks.
std::optional<std::filesystem::path> MapWindowsPathInPrefix(const std::filesystem::path& prefix,
                                                            std::string_view windowsPath);

// The Windows path under which a program in the prefix sees a host file: the drive whose
// link target holds it (the deepest one when several do). Empty when no drive does.
std::optional<std::string> MapHostPathToWindows(const std::filesystem::path& prefix,
                                                const std::filesystem::path& hostPath);

// The wine loader: `wine` or `wine64` on PATH, else Debian's /usr/lib/wine/wine64.
std::optional<std::filesystem::path> FindWineLoader();

// True for a Windows program file (it starts with the "MZ" signature), which has to run
// through wine.
bool IsWindowsProgramFile(const std::filesystem::path& file);

// A program file on PATH, like the shell's lookup but without a shell.
std::optional<std::filesystem::path> FindOnPath(std::string_view name);

}  // namespace corvane
