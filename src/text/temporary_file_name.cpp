/*
 * Makes temporary names by adding to a path's text and recognises them by their ending.
 * UniqueTemporaryFilePath finishes through TemporaryFilePath, so both kinds end in the suffix that
 * IsTemporaryFileName looks for.
 */
#include "text/temporary_file_name.h"

#include <cstdint>
#include <random>
#include <string_view>

#include "text/hex_text.h"
#include "text/path_text.h"
#include "text/string_utils.h"

namespace corvane {
namespace {

constexpr std::string_view kTemporarySuffix = ".tmp";

}  // namespace

std::filesystem::path TemporaryFilePath(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    // += adds no separator, so "a.zip" becomes "a.zip.tmp" in the same folder.
    temporary += kTemporarySuffix;
    return temporary;
}

std::filesystem::path UniqueTemporaryFilePath(const std::filesystem::path& path) {
    std::random_device device;
    // Two 32-bit draws fill the 64 bits that the 16 hex digits show.
    const std::uint64_t value = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    std::filesystem::path temporary = path;
    temporary += "." + HexNumber(value, 16, HexCase::Lower);
    return TemporaryFilePath(temporary);
}

bool IsTemporaryFileName(const std::filesystem::path& fileName) {
    return EndsWithIgnoreCase(PathToUtf8(fileName), kTemporarySuffix);
}

}  // namespace corvane
