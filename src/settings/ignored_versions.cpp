/*
 * Moves ignored versions between a list in memory, the comma-joined settings value and the text of
 * a list box. Loading splits the stored value and appends the numbers it can parse; saving joins
 * the entries again.
 */
#include "settings/ignored_versions.h"

#include "settings/game_settings.h"
#include "text/decimal_integer.h"
#include "text/delimited_list.h"

namespace corvane {
namespace {

// The separator goes before every entry but the first, so 3 and 5 give "3,5" and an empty list
// gives empty text.
std::string JoinEntries(const TIntList& list, std::string_view separator) {
    std::string text;
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += std::to_string(list.Items(i));
    }
    return text;
}

}  // namespace

void AddIgnoredVersions(TIntList& list, std::string_view value) {
    for (const std::string& item : SplitDelimitedList(value, ',')) {
        if (const auto version = ParseDecimalInt32(item)) {
            list.Add(*version);
        }
    }
}

std::string IgnoredVersionsValue(const TIntList& list) {
    return JoinEntries(list, ",");
}

// Appends to what the list already holds, so loading twice into one list can repeat entries.
void LoadIgnoredVersions(TIntList& list, const std::filesystem::path& gameSettingsFile) {
    AddIgnoredVersions(list, ReadIgnoredVersionValue(gameSettingsFile));
}

SettingsWriteResult SaveIgnoredVersions(const TIntList& list,
                                        const std::filesystem::path& gameSettingsFile) {
    return WriteIgnoredVersionValue(gameSettingsFile, IgnoredVersionsValue(list));
}

bool IsIgnored(const TIntList& list, std::int32_t version) {
    for (int i = 0; i < list.Count(); ++i) {
        // The version is widened rather than the entry narrowed, so no entry matches by losing
        // high bits.
        if (list.Items(i) == static_cast<std::int64_t>(version)) {
            return true;
        }
    }
    return false;
}

std::string IgnoredListText(const TIntList& list, std::string_view emptyText) {
    if (list.Count() == 0) {
        return std::string(emptyText);
    }
    return JoinEntries(list, "\r\n");
}

std::string ResetIgnoredList(TIntList& list, bool& IgnoredListChanged, std::string_view emptyText) {
    // Must come before Clear(), after which the count no longer tells whether anything was
    // removed.
    if (list.Count() > 0) {
        IgnoredListChanged = true;
    }
    list.Clear();
    return IgnoredListText(list, emptyText);
}

}  // namespace corvane
