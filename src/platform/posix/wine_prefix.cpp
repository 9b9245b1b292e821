#include "platform/posix/wine_prefix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/posix/file_descriptor.h"
#include "platform/posix/home_dir.h"
#include "text/string_utils.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// Folders opened only to look up names in them; O_PATH also passes folders we may
// search but not list.
#ifdef O_PATH
constexpr int kWalkFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kWalkFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// The components of a Windows path after its drive, with "." dropped and ".." applied
// (never above the drive's root, as on Windows). Lexical, as Windows resolves them.
std::vector<std::string_view> NormalizedComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

// The name of the entry of the open folder `dir` that is `name` exactly or else without
// regard to case, as Wine finds it; empty when there is none.
std::string FindEntryName(int dir, std::string_view name) {
    std::string exact(name);
    struct stat info {};
    if (::fstatat(dir, exact.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        return exact;
    }
    const int listFd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) {
        return {};
    }
    // closedir closes listFd.
    const std::unique_ptr<DIR, int (*)(DIR*)> list(::fdopendir(listFd), &::closedir);
    if (!list) {
        ::close(listFd);
        return {};
    }
    while (const dirent* entry = ::readdir(list.get())) {
        if (EqualsIgnoreCase(entry->d_name, name)) {
            return entry->d_name;
        }
    }
    return {};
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
    // Each component is looked up in the folder opened for the one before it, so a deep
    // path costs one step per component instead of a walk from the root for each.
    std::string host = root.string();
    FileDescriptor dir(::open(root.c_str(), kWalkFlags));
    for (const std::string_view part : NormalizedComponents(windowsPath.substr(2))) {
        std::string name;
        if (dir.get() >= 0) {
            name = FindEntryName(dir.get(), part);
        }
        if (name.empty()) {
            // Past what exists the rest is taken as written.
            name = part;
            dir.Reset(-1);
        } else {
            dir.Reset(::openat(dir.get(), name.c_str(), kWalkFlags));
        }
        if (host.empty() || host.back() != '/') {
            host += '/';
        }
        host += name;
    }
    return fs::path(std::move(host));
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
