#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "updateinfo/mirror_list.h"
#include "updateinfo/publisher_key.h"
#include "updateinfo/retrieval_settings.h"
#include "updateinfo/scrambler.h"

namespace corvane {

// What one retrieval reads, copied from the run when it starts, so that a worker holding it
// touches nothing of the run. The HTTP client (time-outs, proxy, certificate authorities) and
// the cancel token are handed beside it.
struct RetrievalInput {
    std::string gameGuid;
    // The installed version, which picks the document of a package.
    std::int32_t gameVersion = 0;
    MirrorList mirrors;
    // Set when a test server takes the mirrors' place: its host, empty for the local machine.
    std::optional<std::string> testServerHost;
    std::string reserveListUrlBase64;
    std::vector<PublisherPublicKey> trustedKeys;
    ScramblerParams scrambler;
    std::uint64_t packageCap = kPackageMemoryCap;
    // Set for "/FORCETIMEOUT": the pause after both downloads of an attempt.
    std::optional<std::chrono::milliseconds> forcedPause;
    // Replaces the random start index (taken modulo the list's length) when set.
    std::optional<std::size_t> fixedStartIndex;
    // Draws the start index; the result hands its state back.
    std::mt19937 random;
    // What a damaged package leaves as the result, in the run's language.
    std::string invalidFileText;
    std::string invalidParserCodeText;
};

}  // namespace corvane
