#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

enum class FileVisibility {
    Normal,     // as the user's defaults make it
    OwnerOnly,  // no access for anyone but the owner, from the moment the file exists
};

// Creates a file that must not exist yet and writes bytes into it. An existing file (or a
// link in its place) is never replaced or followed. On failure nothing is left at path and
// errorText names the file and the cause.
bool CreateNewFile(const std::filesystem::path& path, std::string_view bytes,
                   FileVisibility visibility, std::string& errorText);

}  // namespace corvane
