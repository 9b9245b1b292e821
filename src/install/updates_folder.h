#pragma once

#include <cstdint>
#include <filesystem>

namespace corvane {

// The updates folder keeps downloads and their temporary files. None of these follows a
// link: a link inside the folder is counted and removed as the link itself, so nothing
// outside the folder is ever read or deleted through it. An empty path names no folder and
// is left alone.

// The sum of the sizes of all files in the folder and its subfolders, hidden ones included;
// what cannot be read counts 0.
std::uintmax_t UpdatesFolderSize(const std::filesystem::path& folder);

// Deletes everything in the folder, depth first, read-only entries included; an entry that
// cannot be deleted does not stop the others and stays. The folder itself goes when it is
// empty, and is then made again with any missing parents.
void ClearUpdatesFolder(const std::filesystem::path& folder);

// Deletes the files directly in the folder whose names end in ".tmp" (in any case); the
// unfinished downloads. Subfolders are left alone, failures are ignored.
void DeleteTempFiles(const std::filesystem::path& folder);

}  // namespace corvane
