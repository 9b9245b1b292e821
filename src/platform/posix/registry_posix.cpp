#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

#include "platform/posix/file_descriptor.h"
#include "platform/posix/wine_prefix.h"
#include "platform/posix/wine_registry_file.h"
#include "platform/registry.h"
#include "text/encoding.h"
#include "text/string_utils.h"

namespace corvane {
namespace {

// Far above any real prefix's hive (tens of megabytes); a larger file is no registry we
// should spend memory on.
constexpr std::uint64_t kMaxHiveBytes = 512ULL * 1024 * 1024;

// What identifies one version of a hive file on disk.
struct HiveStamp {
    std::filesystem::path file;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const HiveStamp& other) const {
        return file == other.file && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

HiveStamp StampOf(const std::filesystem::path& file, const struct stat& info) {
    return {file, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// Reads the hive when it is a regular file of sensible size. Opened without blocking, so
// a pipe in its place cannot hold the run; anything but a regular file reads as absent.
std::shared_ptr<const WineRegistryFile> ReadHive(const std::filesystem::path& file,
                                                 HiveStamp& stamp) {
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > kMaxHiveBytes) {
        return nullptr;
    }
    std::string text;
    text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = ::read(fd.get(), text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return nullptr;
        }
        if (got == 0) {
            break;  // shrank while we read: take what is there
        }
        done += static_cast<std::size_t>(got);
    }
    text.resize(done);
    stamp = StampOf(file, info);
    return std::make_shared<const WineRegistryFile>(std::move(text));
}

// Each hive is read and indexed once, and again only when the file on disk changes (a
// patch installer run through wine may write to it).
std::shared_ptr<const WineRegistryFile> LoadHive(RegRoot root) {
    std::filesystem::path prefix;
    try {
        prefix = WinePrefixDir();
    } catch (const std::exception&) {
        return nullptr;  // no home, so no prefix: nothing is registered
    }
    const auto file = prefix / (root == RegRoot::LocalMachine ? "system.reg" : "user.reg");

    struct CachedHive {
        HiveStamp stamp;
        std::shared_ptr<const WineRegistryFile> hive;
    };
    static std::mutex mutex;
    static CachedHive cache[2];
    CachedHive& cached = cache[root == RegRoot::LocalMachine ? 0 : 1];

    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return nullptr;  // a folder, a pipe or a device in its place: no hive
    }
    const std::lock_guard lock(mutex);
    if (cached.hive && cached.stamp == StampOf(file, info)) {
        return cached.hive;
    }
    HiveStamp stamp;
    auto hive = ReadHive(file, stamp);
    cached = {stamp, hive};
    return hive;
}

// The repack installers are 32-bit programs. On a 64-bit prefix Wine stores what a
// 32-bit program writes under HKLM\Software in HKLM\Software\Wow6432Node, and that is
// where the uninstall records are; the user's hive is shared by both views.
std::string ViewPath(RegRoot root, const WineRegistryFile& hive, const std::string& keyPath) {
    if (root != RegRoot::LocalMachine || hive.Arch() != "win64") {
        return keyPath;
    }
    const std::string normalized = NormalizeRegistryPath(keyPath);
    if (normalized != "software" && !StartsWithIgnoreCase(normalized, "software\\")) {
        return keyPath;
    }
    if (normalized == "software\\wow6432node" ||
        StartsWithIgnoreCase(normalized, "software\\wow6432node\\")) {
        return keyPath;
    }
    return "Software\\Wow6432Node" + normalized.substr(8);
}

}  // namespace

bool RegKeyExists(RegRoot root, const std::string& keyPath) {
    const auto hive = LoadHive(root);
    return hive && hive->KeyExists(ViewPath(root, *hive, keyPath));
}

std::string RegReadString(RegRoot root, const std::string& keyPath, const std::string& valueName) {
    const auto hive = LoadHive(root);
    if (!hive) {
        return {};
    }
    const auto key = hive->FindKey(ViewPath(root, *hive, keyPath));
    if (!key) {
        return {};
    }
    const WineRegistryValue* value = key->FindValue(valueName);
    if (value == nullptr || value->type != kRegSz) {
        return {};
    }
    std::string text = Utf16LeBytesToUtf8(value->data);
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        text.resize(nul);
    }
    return text;
}

}  // namespace corvane
