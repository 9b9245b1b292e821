/*
 * Prepares a signed version-info package for publishing: one function vets a document's file name,
 * the other turns documents into zip entries. The two are independent, so names are not checked
 * while the entries are built.
 */
#include "updateinfo/info_package.h"

#include "settings/ini_value.h"
#include "text/encoding.h"
#include "updateinfo/publisher_signature.h"

namespace corvane {

bool IsInfoDocumentFileName(std::string_view name) {
    constexpr std::string_view kPrefix = "v";
    constexpr std::string_view kSuffix = ".ini";
    // The "<=" demands at least one digit: "v.ini" has 5 characters, 1 + 4, and is refused. It
    // also keeps the length passed to substr below from wrapping.
    if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix)) {
        return false;
    }
    const auto number = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    for (char c : number) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return ParseIniInteger(number).has_value();
}

std::vector<ZipPackageEntry> SignedInfoPackageEntries(const std::vector<InfoDocument>& documents,
                                                      std::string_view gameGuid,
                                                      const PublisherSecretKey& key) {
    std::vector<ZipPackageEntry> entries;
    entries.reserve(documents.size() * 2);
    for (const auto& document : documents) {
        std::string bytes = *EncodeText(document.text, TextEncoding::Utf16LeBom);
        // Signed before the push_back below, which moves the bytes away.
        std::string signature = SignPublisherContent(
            SignedMessageHead::VersionInfoDocument(gameGuid, document.name), bytes, key);
        entries.push_back({document.name, std::move(bytes)});
        entries.push_back(
            {document.name + std::string(kSignatureEntrySuffix), std::move(signature)});
    }
    return entries;
}

}  // namespace corvane
