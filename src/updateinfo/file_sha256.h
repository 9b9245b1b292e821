#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

struct FileDigest {
    std::uint64_t size = 0;
    std::string sha256;  // 64 lower-case hex digits
};

// Hashes a file as a stream, never holding it whole. False with a one-line errorText naming
// the file when it cannot be read.
bool Sha256OfFile(const std::filesystem::path& path, FileDigest& digest, std::string& errorText);

// SHA-256 of bytes in memory, as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace corvane
