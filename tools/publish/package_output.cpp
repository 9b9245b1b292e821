/*
 * Writes the zip first and builds the report afterwards, so a report exists only for a package
 * that was written. The entries arrive already signed; the key is used here just for its public
 * half.
 */
#include "package_output.h"

#include <stdexcept>
#include <string>

#include "text/path_text.h"
#include "updateinfo/publisher_signature.h"

namespace corvane::publish {

nlohmann::ordered_json WriteSignedPackage(const std::filesystem::path& outPath,
                                          const std::vector<ZipPackageEntry>& entries,
                                          std::optional<std::string_view> gameGuid,
                                          const PublisherSecretKey& key) {
    std::string errorText;
    if (!WriteZipPackage(outPath, entries, errorText)) {
        throw std::runtime_error(errorText);
    }
    nlohmann::ordered_json report;
    report["Package"] = PathToUtf8(outPath);
    // Without a game the field is absent rather than null, as for pack-parser, which passes
    // std::nullopt.
    if (gameGuid) {
        report["SignedGuid"] = SignedGuidText(*gameGuid);
    }
    report["PublicKey"] = key.PublicKey().ToBase64();
    auto names = nlohmann::ordered_json::array();
    for (const auto& entry : entries) {
        names.push_back(entry.name);
    }
    report["Entries"] = std::move(names);
    return report;
}

}  // namespace corvane::publish
