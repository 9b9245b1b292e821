#pragma once

#include <string_view>
#include <vector>

#include "updateinfo/publisher_key.h"

namespace corvane {

// The keys of a comma-separated list of base64 public keys. Blank items are skipped, and so
// is an item that is no key: trusting fewer keys can only make checks fail, never pass.
std::vector<PublisherPublicKey> ParsePublisherKeyList(std::string_view commaSeparated);

// The keys this build trusts; none unless the build was configured with some.
std::vector<PublisherPublicKey> BuiltInPublisherKeys();

}  // namespace corvane
