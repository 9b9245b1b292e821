/*
 * Works out the user's home, data and desktop folders from the environment, the password database
 * and the XDG desktop settings. Environment values come first, and each lookup falls back to a
 * path under the home folder. The home lookup is the one the others lean on, and it throws when no
 * absolute home can be found.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/home_dir.h"
#include "platform/posix/private_folder.h"
#include "platform/user_folders.h"

namespace corvane {
namespace {

// Relative values are invalid by the XDG base directory rules and are ignored.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // Unset, empty and relative values all come back as an empty path, so callers need a single
    // check for their fallback.
    if (value == nullptr || *value == '\0') {
        return {};
    }
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::filesystem::path UserHomeDir() {
    std::filesystem::path home = AbsoluteFromEnvironment("HOME");
    if (!home.empty()) {
        return home;
    }
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, and the fixed size is used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // A user without an entry is reported as success with a null result, so both are checked.
    // pw_dir points into buffer, so the returned path has to be built before buffer goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr && result->pw_dir[0] == '/') {
        return result->pw_dir;
    }
    throw std::runtime_error("The user's home folder is unknown (HOME is not set).");
}

namespace {

// The value of XDG_DESKTOP_DIR in user-dirs.dirs: "$HOME/..." or an absolute path in
// double quotes, as xdg-user-dirs writes it. Empty when the file does not set it.
std::filesystem::path DesktopFromUserDirs(const std::filesystem::path& home) {
    std::filesystem::path config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (config.empty()) {
        config = home / ".config";
    }
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    std::filesystem::path found;
    // The whole file is read, so the last usable line wins; a malformed later line leaves an
    // earlier result in place.
    while (std::getline(in, line)) {
        constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) {
            continue;
        }
        const std::string value = line.substr(start + kKey.size());
        if (value.empty() || value.front() != '"') {
            continue;
        }
        std::string unescaped;
        bool closed = false;
        for (std::size_t i = 1; i < value.size() && !closed; ++i) {
            if (value[i] == '"') {
                closed = true;
            } else if (value[i] == '\\' && i + 1 < value.size()) {
                // The character after a backslash is taken as it is, so an escaped quote does not
                // close the value.
                unescaped += value[++i];
            } else {
                unescaped += value[i];
            }
        }
        if (!closed) {
            continue;
        }
        constexpr std::string_view kHome = "$HOME";
        // The name must end right after $HOME: "$HOMEWORK/x" is not taken as a path under the home
        // folder.
        if (unescaped.compare(0, kHome.size(), kHome) == 0 &&
            (unescaped.size() == kHome.size() || unescaped[kHome.size()] == '/')) {
            const std::string rest = unescaped.substr(kHome.size());
            // Joining a path that starts with "/" would replace home altogether. For
            // "$HOME/Desktop" rest is "/Desktop", which relative_path turns into "Desktop".
            found = rest.empty() ? home : home / std::filesystem::path(rest).relative_path();
        } else if (!unescaped.empty() && unescaped.front() == '/') {
            found = unescaped;
        }
    }
    return found;
}

}  // namespace

std::filesystem::path LocalAppDataDir() {
    std::filesystem::path dir = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (dir.empty()) {
        // The home folder is looked up only here, so with a usable XDG_DATA_HOME an unknown home
        // does not throw.
        dir = UserHomeDir() / ".local" / "share";
    }
    // A folder that cannot be made shows up as a failure of whatever is written into it,
    // with the file's name in the message.
    std::string ignored;
    CreatePrivateFolders(dir, ignored);
    return dir;
}

std::filesystem::path DesktopDir() {
    // Needed even when the settings file gives an absolute desktop, since the file itself is
    // normally found under home; an unknown home therefore throws here.
    const std::filesystem::path home = UserHomeDir();
    std::filesystem::path desktop = DesktopFromUserDirs(home);
    return desktop.empty() ? home / "Desktop" : desktop;
}

}  // namespace corvane
