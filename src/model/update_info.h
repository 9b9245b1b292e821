#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// Parser scripts see each link text as a short string of at most this many bytes.
inline constexpr std::size_t kMaxLinkTextBytes = 255;

// One download link. Parser scripts see this very record, so every text is cut to
// kMaxLinkTextBytes of UTF-8 (never inside a character) when a link is made.
struct TLink {
    std::string MirrorName;
    std::string Url;
    std::string UserAgent;  // empty: the download's default
    bool Tried = false;     // for the parser script to mark links it has tried

    bool operator==(const TLink&) const = default;
};

// The download links in document order.
using TPatchLinks = std::vector<TLink>;

// A document names a handful of download links. Those past this many are ignored (and a
// parser script cannot leave more), so that nothing makes the run hold millions of them.
inline constexpr std::size_t kMaxPatchLinks = 256;

// What a version-info document says about the current update. The initial values are the
// ones a document without any keys gives, so a text that is no document reads as
// Version -1 and is recognised as a failed check.
struct UpdateInfo {
    std::int32_t Version = -1;
    bool Critical = false;
    bool AllowIgnore = false;
    bool AllowLaunchAfterUpdate = true;
    bool AllowRecheckAfterUpdate = false;
    bool ForceUpdate = false;
    bool TorrentAvailable = false;
    std::string PatchName;
    std::string PatchCmdLine;
    std::int32_t PatchSize = 0;
    TPatchLinks PatchLinks;
    bool PatchIsTorrent = false;
    bool HasPatchLinks = false;
    std::string IntegrateInfo;
    std::string IntegratePrevFiles;
    std::string IntegrateReqPrevFiles;
    bool HasIntegrateInfo = false;
    bool HasIntegratePrevFiles = false;
    bool HasIntegrateReqPrevFiles = false;
    // Absent and empty differ: an empty caption still replaces the program's own.
    std::optional<std::string> Capt;
    std::string Desc = "<none>";
    // Hex SHA-256 of the update file as the signed document names it; checked before the
    // file is run. Empty when the document names none.
    std::string PatchFileSha256;

    bool operator==(const UpdateInfo&) const = default;
};

}  // namespace corvane
