#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

// Whole small files in the program's own folders (settings, lists, a parser script's files).
// Whatever stands at such a name may have been put there by someone else: a link is
// neither read nor written through, and a FIFO or device is never waited on.

enum class FileReadResult {
    Read,
    Missing,
    NotRegularFile,  // a link, a folder, a FIFO or a device stands at the name
    Failed,
};

// The bytes of a regular file of at most maxBytes bytes. On every result but Read, errorText
// holds the cause, for the caller to put with the name it knows the file by.
FileReadResult ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                               std::string& bytes, std::string& errorText);

// Makes a new file at path holding the bytes. Whatever stands at the name and is not a
// folder is replaced: a link by the file itself, its target untouched. On failure errorText
// holds the cause and a file partly written is removed.
bool ReplaceWithNewFile(const std::filesystem::path& path, std::string_view bytes,
                        std::string& errorText);

}  // namespace corvane
