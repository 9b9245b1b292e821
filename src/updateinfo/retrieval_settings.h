#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "updateinfo/mirror_list.h"
#include "updateinfo/scrambler.h"

namespace corvane {

// One request of a retrieval as the publisher's check reports it: the address and "ok" or
// the failure's text.
struct RetrievalStep {
    std::string url;
    std::string outcome;
    // Why the package's signature did not pass, when that failed the attempt; the player
    // sees only that the file is damaged.
    std::string signatureProblem;
};

// What a retrieval tried, in order. The worker fills it while the caller waits.
struct RetrievalRecord {
    std::vector<RetrievalStep> attempts;  // one per attempt at a version-info package
    std::optional<RetrievalStep> reserveList;
};

inline constexpr std::uint64_t kPackageMemoryCap = 64ull * 1024 * 1024;

// How a retrieval runs. The defaults are the program's; tests and the publisher's check
// replace the sources, the time-outs and the certificate authorities.
struct RetrievalSettings {
    TStrArr builtInMirrors = corvane::BuiltInMirrors();
    std::string reserveListUrlBase64 = std::string(BuiltInReserveListUrlBase64());
    ScramblerParams scrambler = BuiltInScramblerParams();
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds readTimeout{3000};
    // A package transfer slower than this is a read time-out too (see HttpClient).
    std::uint64_t lowSpeedBytes = HttpClient::kDefaultLowSpeedBytes;
    std::chrono::milliseconds lowSpeedWindow = HttpClient::kDefaultLowSpeedWindow;
    // The pause of "/FORCETIMEOUT" after both downloads.
    std::chrono::milliseconds forcedPause{5000};
    std::uint64_t packageCap = kPackageMemoryCap;
    std::filesystem::path caFile;  // empty: the system's store
    // Replaces the random start index (taken modulo the list's length) when set.
    std::optional<std::size_t> fixedStartIndex;
    RetrievalRecord* record = nullptr;
};

}  // namespace corvane
