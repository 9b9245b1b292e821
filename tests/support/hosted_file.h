#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvane::testing {

// The bytes of a file a test server offers, produced on demand so that a test can serve
// gigabytes without holding them: a pseudo-random pattern of a chosen size (the same seed
// gives the same bytes), or a file on disk read as it is served.
class HostedFile {
  public:
    static HostedFile Pattern(std::uint64_t size, std::uint32_t seed = 1);
    static HostedFile FromDisk(const std::filesystem::path& path);

    std::uint64_t Size() const { return size_; }
    // Copies up to `count` bytes from `offset` on into `out` and returns how many: fewer
    // only at the end of the file. A pattern returns at most a block of its own at a time.
    std::size_t Read(std::uint64_t offset, char* out, std::size_t count) const;
    // Points at the next bytes from `offset` on without copying, when the bytes are in
    // memory (a pattern); the count is then above 0 unless offset is the end.
    std::size_t Peek(std::uint64_t offset, const char*& data) const;
    bool InMemory() const { return path_.empty(); }
    // SHA-256 of the whole content as 64 lower-case hex digits, worked out on first use.
    const std::string& Sha256() const;
    // The whole content (for small files in tests).
    std::string Bytes() const;

  private:
    HostedFile() = default;

    std::uint64_t size_ = 0;
    // A pattern repeats a block whose length is no power of two, so that a lost or repeated
    // buffer of the usual sizes changes the digest.
    std::shared_ptr<const std::vector<char>> block_;
    std::filesystem::path path_;
    std::shared_ptr<std::string> sha256_ = std::make_shared<std::string>();
};

}  // namespace corvane::testing
