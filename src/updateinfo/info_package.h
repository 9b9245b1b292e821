#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "updateinfo/publisher_key.h"
#include "updateinfo/zip_package_writer.h"

namespace corvane {

// Each document entry "vN.ini" of a version-info package has its signature beside it under
// the same name followed by this suffix.
inline constexpr std::string_view kSignatureEntrySuffix = ".sig";

// The names a publisher may give a document: "v", a decimal number that fits 32 bits, and
// ".ini", all in lower case. The program itself is more lenient when it picks a document,
// but a name it would sort as 0 or never choose is surely a mistake when publishing.
bool IsInfoDocumentFileName(std::string_view name);

struct InfoDocument {
    std::string name;  // the entry name, "vN.ini"
    std::string text;  // UTF-8
};

// The entries of a signed version-info package of the game gameGuid (with its braces): each
// document stored as UTF-16LE with a byte-order mark, followed by its signature entry over
// the game, the entry's name and exactly those bytes.
std::vector<ZipPackageEntry> SignedInfoPackageEntries(const std::vector<InfoDocument>& documents,
                                                      std::string_view gameGuid,
                                                      const PublisherSecretKey& key);

}  // namespace corvane
