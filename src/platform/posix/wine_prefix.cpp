#include "platform/posix/wine_prefix.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/posix/home_dir.h"
#include "text/string_utils.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitWindowsComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    for (const char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) {
                parts.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

// The entry of `dir` named `name`, exactly or else without regard to case.
fs::path ResolveComponent(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    fs::path exact = dir / name;
    if (fs::exists(fs::symlink_status(exact, ec))) {
        return exact;
    }
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (EqualsIgnoreCase(it->path().filename().string(), name)) {
            return it->path();
        }
    }
    return exact;
}

}  // namespace

fs::path WinePrefixDir() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
        return prefix;
    }
    return UserHomeDir() / ".wine";
}

std::optional<fs::path> MapWindowsPathInPrefix(const fs::path& prefix,
                                               std::string_view windowsPath) {
    // Long-path form "\\?\C:\..." names the same file.
    if (windowsPath.substr(0, 4) == "\\\\?\\") {
        windowsPath.remove_prefix(4);
    }
    if (windowsPath.size() < 2 || windowsPath[1] != ':' ||
        !((windowsPath[0] >= 'a' && windowsPath[0] <= 'z') ||
          (windowsPath[0] >= 'A' && windowsPath[0] <= 'Z'))) {
        return std::nullopt;
    }
    if (windowsPath.size() > 2 && windowsPath[2] != '\\' && windowsPath[2] != '/') {
        return std::nullopt;  // "C:file" is relative to the drive's current folder
    }
    const std::string drive{AsciiLower(windowsPath[0]), ':'};
    const fs::path link = prefix / "dosdevices" / drive;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(link, ec))) {
        return std::nullopt;
    }
    fs::path root =
        fs::is_symlink(fs::symlink_status(link, ec)) ? fs::read_symlink(link, ec) : link;
    if (ec) {
        return std::nullopt;
    }
    if (root.is_relative()) {
        root = prefix / "dosdevices" / root;
    }
    root = root.lexically_normal();
    fs::path host = root;
    for (const auto& part : SplitWindowsComponents(windowsPath.substr(2))) {
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            // Never above the drive's root, as on Windows.
            if (host != root) {
                host = host.parent_path();
            }
            continue;
        }
        host = ResolveComponent(host, part);
    }
    return host;
}

std::optional<std::string> MapHostPathToWindows(const fs::path& prefix, const fs::path& hostPath) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(hostPath, ec).lexically_normal();
    if (ec) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    std::size_t bestDepth = 0;
    for (fs::directory_iterator it(prefix / "dosdevices", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != 2 || name[1] != ':') {
            continue;
        }
        std::error_code linkError;
        fs::path target = fs::read_symlink(it->path(), linkError);
        if (linkError) {
            continue;
        }
        if (target.is_relative()) {
            target = prefix / "dosdevices" / target;
        }
        target = fs::weakly_canonical(target, linkError);
        if (linkError) {
            continue;
        }
        const fs::path relative = absolute.lexically_relative(target);
        if (relative.empty() || *relative.begin() == "..") {
            continue;
        }
        const auto depth = static_cast<std::size_t>(std::distance(target.begin(), target.end()));
        if (best && depth <= bestDepth) {
            continue;
        }
        std::string windows{AsciiUpper(name[0]), ':'};
        for (const auto& part : relative) {
            if (part == ".") {
                continue;
            }
            windows += '\\';
            windows += part.string();
        }
        if (windows.size() == 2) {
            windows += '\\';
        }
        best = windows;
        bestDepth = depth;
    }
    return best;
}

bool IsWindowsProgramFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[2] = {};
    return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

std::optional<fs::path> FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    const std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string_view::npos) {
            end = dirs.size();
        }
        const std::string_view dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            const fs::path candidate = fs::path(dir) / name;
            if (access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<fs::path> FindWineLoader() {
    for (const char* name : {"wine", "wine64"}) {
        if (auto found = FindOnPath(name)) {
            return found;
        }
    }
    const fs::path debian = "/usr/lib/wine/wine64";
    if (access(debian.c_str(), X_OK) == 0) {
        return debian;
    }
    return std::nullopt;
}

}  // namespace corvane
