#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "updateinfo/publisher_key.h"
#include "updateinfo/zip_package_writer.h"

namespace corvane::publish {

// Writes a package signed with key and gives the report both pack commands print: the
// package's path, the game as the signatures name it (only when they name one), the key's
// public half and the entries' names. Throws std::runtime_error when the package cannot be
// written.
nlohmann::ordered_json WriteSignedPackage(const std::filesystem::path& outPath,
                                          const std::vector<ZipPackageEntry>& entries,
                                          std::optional<std::string_view> gameGuid,
                                          const PublisherSecretKey& key);

}  // namespace corvane::publish
