/*
 * Loads a file into memory under a byte cap and turns the failures it detects into exceptions
 * whose text names the path. The folder test comes first, then the open, then a chunked read that
 * enforces the cap, and last a look at the stream's error state.
 */
#include "tool_files.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "text/path_text.h"

namespace corvane::publish {

std::string ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    std::error_code error;
    // Tested before opening because on some platforms a stream opens on a folder and fails only
    // once it is read.
    if (std::filesystem::is_directory(path, error)) {
        throw std::runtime_error("cannot read " + PathToUtf8(path) + ": it is a folder");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const auto status = std::filesystem::status(path, error);
        throw std::runtime_error(
            "cannot read " + PathToUtf8(path) +
            (std::filesystem::exists(status) ? ": access denied" : ": no such file"));
    }
    std::string bytes;
    // One buffer of the file's size instead of a chain of doublings; the cap still holds
    // should the file grow while it is read.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error) {
        // Capped so that a huge file reserves little more than maxBytes before it is refused.
        bytes.reserve(static_cast<std::size_t>(std::min(size, maxBytes + 1)));
    }
    char buffer[65536];
    // The last chunk is usually short: read() then fails, but gcount() still holds its bytes.
    // 70000 bytes arrive as 65536 and then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > maxBytes) {
            throw std::runtime_error("cannot read " + PathToUtf8(path) + ": larger than " +
                                     std::to_string(maxBytes / (std::uintmax_t{1024} * 1024)) +
                                     " MiB");
        }
    }
    if (in.bad()) {
        throw std::runtime_error("cannot read " + PathToUtf8(path) + ": read error");
    }
    return bytes;
}

}  // namespace corvane::publish
