/*
 * Serves test content either from one random block repeated up to the wanted size or from a file
 * on disk. Peek lends a pointer into the block, Read copies out of it or reads the file, and
 * Sha256 and Bytes loop over Read until the size is reached.
 */
#include "support/hosted_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

#include "updateinfo/sha256.h"

namespace corvane::testing {
namespace {

constexpr std::size_t kPatternBlock = 1048573;  // a prime just below 1 MiB
constexpr std::size_t kChunk = std::size_t{256} * 1024;

}  // namespace

HostedFile HostedFile::Pattern(std::uint64_t size, std::uint32_t seed) {
    HostedFile file;
    file.size_ = size;
    auto block = std::make_shared<std::vector<char>>(kPatternBlock);
    std::mt19937 random(seed);
    for (char& byte : *block) {
        // The standard fixes mt19937's number sequence, so a seed gives the same bytes on every
        // platform.
        byte = static_cast<char>(random() & 0xFF);
    }
    file.block_ = std::move(block);
    return file;
}

HostedFile HostedFile::FromDisk(const std::filesystem::path& path) {
    HostedFile file;
    file.path_ = path;
    // The size is taken once, here; Read later holds the file to it.
    file.size_ = std::filesystem::file_size(path);
    return file;
}

std::size_t HostedFile::Peek(std::uint64_t offset, const char*& data) const {
    if (!InMemory() || offset >= size_) {
        data = nullptr;
        return 0;
    }
    // Offset 1048574 falls on index 1 of the second repetition, leaving at most 1048572 bytes
    // before the block ends.
    const auto at = static_cast<std::size_t>(offset % block_->size());
    data = block_->data() + at;
    return static_cast<std::size_t>(std::min<std::uint64_t>(block_->size() - at, size_ - offset));
}

std::size_t HostedFile::Read(std::uint64_t offset, char* out, std::size_t count) const {
    if (offset >= size_) {
        return 0;
    }
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
    if (InMemory()) {
        const char* data = nullptr;
        const std::size_t got = std::min(Peek(offset, data), count);
        std::memcpy(out, data, got);
        return got;
    }
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(out, static_cast<std::streamsize>(count));
    // A file that has become shorter throws instead of passing for a normal end.
    if (in.gcount() != static_cast<std::streamsize>(count)) {
        throw std::runtime_error("the hosted file changed while it was served: " + path_.string());
    }
    return count;
}

const std::string& HostedFile::Sha256() const {
    // A finished digest is never empty, so an empty string means not yet computed. Copies of a
    // HostedFile share the string and so the result.
    if (sha256_->empty()) {
        corvane::Sha256 digest;
        std::vector<char> buffer(kChunk);
        for (std::uint64_t offset = 0; offset < size_;) {
            const std::size_t got = Read(offset, buffer.data(), buffer.size());
            digest.Update(std::string_view(buffer.data(), got));
            offset += got;
        }
        *sha256_ = digest.FinalHex();
    }
    return *sha256_;
}

std::string HostedFile::Bytes() const {
    std::string bytes(static_cast<std::size_t>(size_), '\0');
    for (std::uint64_t offset = 0; offset < size_;) {
        // A pattern's Read stops at the end of its block, so larger content takes several rounds.
        offset += Read(offset, bytes.data() + offset, static_cast<std::size_t>(size_ - offset));
    }
    return bytes;
}

}  // namespace corvane::testing
