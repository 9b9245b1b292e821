#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "updateinfo/zip_header_check.h"

namespace corvane {

// A ZIP package held in memory, read with libzip. The bytes must outlive the reader. Every
// failure throws UpdateInfoError of kind Package naming the package and the cause.
class ZipPackageReader {
  public:
    // A package holds a handful of entries; thousands of them are a bomb of another kind,
    // each one a header to compare and an entry to inflate.
    static constexpr std::size_t kMaxEntries = 4096;

    // An empty buffer is an archive without entries. An archive of more than kMaxEntries
    // entries (counted by the signatures of central directory records) is refused before
    // the ZIP library reads its directory.
    ZipPackageReader(std::string_view bytes, std::string packageName);
    ~ZipPackageReader();
    ZipPackageReader(const ZipPackageReader&) = delete;
    ZipPackageReader& operator=(const ZipPackageReader&) = delete;

    std::vector<std::string> EntryNames() const;
    // The first entry of that name; with ignoreCase the ASCII letters may differ in case.
    std::optional<std::size_t> FindEntry(std::string_view name, bool ignoreCase) const;

    // The header check, then every entry read to its end so that its CRC-32 is checked.
    // The entries together may inflate to maxInflatedBytes, no more: a small package of
    // compression bombs would otherwise keep the check busy for hours. The bytes of the
    // entries listed in keep stay with the reader, so that reading them afterwards inflates
    // nothing a second time; only those, since a package may hold many large entries.
    void TestAllEntries(std::uint64_t maxInflatedBytes, const std::vector<std::size_t>& keep = {});

    // An entry kept by the test is handed over by its first read. Entries come with at least
    // kEntryHeadroom bytes of spare capacity when their size is known beforehand: room for
    // the head of a signed message (context, GUID, a document's entry name: 69 bytes for
    // the longest name a publisher can give), so the signature is checked without a copy.
    static constexpr std::size_t kEntryHeadroom = 128;
    std::string ReadEntry(std::size_t index, std::uint64_t maxBytes);

  private:
    [[noreturn]] void Fail(std::string_view entry, std::string_view reason) const;
    std::string EntryName(std::size_t index) const;
    std::string ReadWhole(std::size_t index, std::uint64_t maxBytes,
                          std::string_view tooLarge) const;
    // Returns the entry's inflated size; past maxBytes it fails with the reason tooLarge.
    template <typename Sink>
    std::uint64_t ReadEntryInto(std::size_t index, std::uint64_t maxBytes,
                                std::string_view tooLarge, Sink&& sink) const;

    struct Archive;
    std::string_view bytes_;
    std::string packageName_;
    std::unique_ptr<Archive> archive_;
    std::vector<std::optional<std::string>> tested_;  // by entry index, for the kept ones
};

}  // namespace corvane
