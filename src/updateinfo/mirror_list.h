#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The mirror base addresses a check walks, in order. A built-in address ends with "/";
// reserve-list lines are taken as they are.
using TStrArr = std::vector<std::string>;
using MirrorList = TStrArr;

void ClearMirrorList(MirrorList& list);
void AddMirror(MirrorList& list, std::string baseAddress);

// The 16 base addresses this build was configured with.
TStrArr BuiltInMirrors();

// The reserve list's address as the build stores it (base64) and decoded, as it is at the
// moment of use. A stored value that is no base64 decodes to the empty text, which no
// request can reach.
std::string_view BuiltInReserveListUrlBase64();
std::string DecodeReserveListUrl(std::string_view base64Text);

// The reserve list's lines: split at CR LF, LF or CR, each kept as it is. A line break at the
// very end does not start another line.
TStrArr SplitReserveList(std::string_view text);

// The reserve list comes unsigned from a single address, so what it may cost is bounded: a
// longer reply is a failed download, and only the first addresses are taken.
inline constexpr std::uint64_t kReserveListMaxBytes = std::uint64_t{64} * 1024;
inline constexpr std::size_t kReserveListMaxMirrors = 64;

// The mirrors a reserve list names: its lines that are http or https addresses (the scheme in
// any case), as they are and in order, at most kReserveListMaxMirrors of them. Blank lines and
// anything else are left out: each mirror costs a request that carries the game's GUID.
TStrArr ReserveListMirrors(std::string_view text);

}  // namespace corvane
