#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "settings/int_list.h"
#include "settings/settings_file.h"

namespace corvane {

// The versions the user chose never to be offered again live in one unsorted TIntList
// (Duplicates dupIgnore, so a value may stand in it twice) and in the per-game settings
// file as the value "IgnoredVersion": decimal numbers joined by ",".

// Adds every item of an "IgnoredVersion" value that is a signed 32-bit decimal integer, in
// the order found. Items are split by the program's list rule (commas and blanks separate,
// double quotes group); anything else, empty items included, is skipped without a word.
void AddIgnoredVersions(TIntList& list, std::string_view value);
// The value to store: the entries in list order joined by ",", empty for an empty list.
std::string IgnoredVersionsValue(const TIntList& list);

// Reads "IgnoredVersion" of the game's "Settings.ini" into the list. A missing file or key
// adds nothing.
void LoadIgnoredVersions(TIntList& list, const std::filesystem::path& gameSettingsFile);
// Writes the list to "IgnoredVersion" at once; a failure names the file, and the run goes on.
SettingsWriteResult SaveIgnoredVersions(const TIntList& list,
                                        const std::filesystem::path& gameSettingsFile);

bool IsIgnored(const TIntList& list, std::int32_t version);

// The options page's list box text: one version per line (CR LF between lines, none after
// the last), or emptyText (the language's "<empty>") when the list is empty.
std::string IgnoredListText(const TIntList& list, std::string_view emptyText);

// Empties the list; sets IgnoredListChanged when it held entries (and leaves it alone
// otherwise). Returns the refreshed list box text. Nothing is written here: the caller
// saves when IgnoredListChanged is set.
std::string ResetIgnoredList(TIntList& list, bool& IgnoredListChanged, std::string_view emptyText);

}  // namespace corvane
