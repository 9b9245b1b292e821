/*
 * Turns a comma-separated text, such as the build's configured one, into the list of publisher
 * keys to trust.
 */
#include "updateinfo/trusted_publisher_keys.h"

#include "text/string_utils.h"
#include "updateinfo/retrieval_build_config.h"

namespace corvane {

std::vector<PublisherPublicKey> ParsePublisherKeyList(std::string_view commaSeparated) {
    std::vector<PublisherPublicKey> keys;
    std::size_t start = 0;
    // With <=, a list ending in a comma gets one last empty item, which is skipped; substr allows
    // a start equal to the size. For "A,,B" start runs 0, 2, 3 and then 5, past the size of 4,
    // which ends the loop.
    while (start <= commaSeparated.size()) {
        std::size_t end = commaSeparated.find(',', start);
        if (end == std::string_view::npos) {
            end = commaSeparated.size();
        }
        const std::string_view item =
            TrimControlAndSpace(commaSeparated.substr(start, end - start));
        if (!item.empty()) {
            if (auto key = PublisherPublicKey::FromBase64(item)) {
                keys.push_back(*key);
            }
        }
        start = end + 1;
    }
    return keys;
}

std::vector<PublisherPublicKey> BuiltInPublisherKeys() {
    return ParsePublisherKeyList(build_config::kPublisherKeys);
}

}  // namespace corvane
