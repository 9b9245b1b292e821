#pragma once

#include <filesystem>

namespace corvane {

// A file is written under a temporary name beside its own and renamed once it is whole.
// Every such name ends in ".tmp", so that the clean-up of a folder finds what an
// interrupted write left behind, whoever wrote it.

// "<path>.tmp": the one temporary name of a file that a later run looks for again (the
// partly downloaded update).
std::filesystem::path TemporaryFilePath(const std::filesystem::path& path);
// "<path>.<16 random hex digits>.tmp": a name no other writer of the same file takes.
std::filesystem::path UniqueTemporaryFilePath(const std::filesystem::path& path);
// Whether a file name is one of the two above: it ends in ".tmp" in any letter case.
bool IsTemporaryFileName(const std::filesystem::path& fileName);

}  // namespace corvane
