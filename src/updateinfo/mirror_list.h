#pragma once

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

}  // namespace corvane
