#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Whether a package entry is a version-info document: its whole name, folder part included,
// matches "v*.ini" without regard to letter case.
bool IsVersionDocumentEntry(std::string_view entryName);

// The number of a document entry: the text between its first character and its first
// ".ini" (lower case only), read as an INI integer. Empty when it does not read.
std::optional<std::int32_t> VersionDocumentNumber(std::string_view entryName);

// The document meant for an installation of gameVer among the entry names: the document
// names sorted by number (a number that does not read sorts as 0); the highest one whose
// number reads and is at most gameVer, else the lowest. Empty when no entry is a document,
// and when two documents sort alike: which of them were chosen would hang on the order of
// the entries, which a mirror can change, so such a package counts as damaged.
std::optional<std::string> ChooseVersionDocument(const std::vector<std::string>& entryNames,
                                                 std::int32_t gameVer);

}  // namespace corvane
