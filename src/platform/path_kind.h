#pragma once

#include <filesystem>

namespace corvane {

enum class PathKind {
    Missing,
    RegularFile,
    Folder,
    Link,     // a symbolic link, or on Windows any reparse point (a junction too)
    Other,    // a FIFO, a device, a socket
    Unknown,  // the entry cannot be looked at
};

// What stands at the path itself; a link is reported as a link, never followed.
PathKind KindAt(const std::filesystem::path& path);

}  // namespace corvane
