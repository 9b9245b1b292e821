#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace corvane::publish {

// Documents travel in packages read with a 64 MiB cap, so nothing larger is worth reading.
inline constexpr std::uintmax_t kMaxDocumentBytes = std::uintmax_t{64} * 1024 * 1024;

// The whole file; throws std::runtime_error with a one-line message naming the file when it
// cannot be read or is larger than maxBytes.
std::string ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

}  // namespace corvane::publish
