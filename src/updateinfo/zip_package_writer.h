#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane {

struct ZipPackageEntry {
    std::string name;
    std::string bytes;
};

// Writes a ZIP archive of the entries (deflated, in the given order) to path. The archive is
// built in a temporary file beside path and renamed into place, so path is either the whole
// new package or left as it was. Returns false with a one-line errorText on failure.
bool WriteZipPackage(const std::filesystem::path& path, const std::vector<ZipPackageEntry>& entries,
                     std::string& errorText);

}  // namespace corvane
