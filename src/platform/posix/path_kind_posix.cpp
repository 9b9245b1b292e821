/*
 * Classifies what a path names without following a link in its last part, so a dangling link still
 * reports as Link.
 */
#include <sys/stat.h>

#include <cerrno>

#include "platform/path_kind.h"

namespace corvane {

PathKind KindAt(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        // ENOTDIR means a parent is not a folder, so nothing can exist there; after other errors
        // the answer stays open.
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unknown;
    }
    if (S_ISLNK(info.st_mode)) {
        return PathKind::Link;
    }
    if (S_ISREG(info.st_mode)) {
        return PathKind::RegularFile;
    }
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::Other;
}

}  // namespace corvane
