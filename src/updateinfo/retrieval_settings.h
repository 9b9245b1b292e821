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
    std::string Url;
    std::string Outcome;
    // Why the package's signature did not pass, when that failed the attempt; the player
    // sees only that the file is damaged.
    std::string SignatureProblem;
};

// What a retrieval tried, in order. The worker fills it while the caller waits.
struct RetrievalRecord {
    std::vector<RetrievalStep> Attempts;  // one per attempt at a version-info package
    std::optional<RetrievalStep> ReserveList;
};

inline constexpr std::uint64_t kPackageMemoryCap = 64ull * 1024 * 1024;

// How a retrieval runs. The defaults are the program's; tests and the publisher's check
// replace the sources, the time-outs and the certificate authorities.
struct RetrievalSettings {
    TStrArr BuiltInMirrors = corvane::BuiltInMirrors();
    std::string ReserveListUrlBase64 = std::string(BuiltInReserveListUrlBase64());
    ScramblerParams Scrambler = BuiltInScramblerParams();
    std::chrono::milliseconds ConnectTimeout{3000};
    std::chrono::milliseconds ReadTimeout{3000};
    // A package transfer slower than this is a read time-out too (see HttpClient).
    std::uint64_t LowSpeedBytes = HttpClient::kDefaultLowSpeedBytes;
    std::chrono::milliseconds LowSpeedWindow = HttpClient::kDefaultLowSpeedWindow;
    // The pause of "/FORCETIMEOUT" after both downloads.
    std::chrono::milliseconds ForcedPause{5000};
    std::uint64_t PackageCap = kPackageMemoryCap;
    std::filesystem::path CaFile;  // empty: the system's store
    // Replaces the random start index (taken modulo the list's length) when set.
    std::optional<std::size_t> FixedStartIndex;
    RetrievalRecord* Record = nullptr;
};

}  // namespace corvane
