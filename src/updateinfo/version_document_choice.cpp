/*
 * Picks which version document of a package suits an installed game version. Entry names are
 * filtered, numbered and sorted, then the highest number not above the version wins, with the
 * lowest document as fallback.
 */
#include "updateinfo/version_document_choice.h"

#include <algorithm>

#include "settings/ini_value.h"
#include "text/string_utils.h"

namespace corvane {

bool IsVersionDocumentEntry(std::string_view entryName) {
    return entryName.size() >= 5 && StartsWithIgnoreCase(entryName, "v") &&
           EndsWithIgnoreCase(entryName, ".ini");
}

std::optional<std::int32_t> VersionDocumentNumber(std::string_view entryName) {
    if (entryName.empty()) {
        return std::nullopt;
    }
    // The search starts at 1 to skip the leading letter: in "v12.ini" it finds 3, and the 2
    // characters from position 1 give "12".
    const std::size_t ini = entryName.find(".ini", 1);
    if (ini == std::string_view::npos) {
        return std::nullopt;
    }
    return ParseIniInteger(entryName.substr(1, ini - 1));
}

std::optional<std::string> ChooseVersionDocument(const std::vector<std::string>& entryNames,
                                                 std::int32_t gameVer) {
    struct Document {
        std::string name;
        std::optional<std::int32_t> number;
    };
    std::vector<Document> documents;
    for (const auto& name : entryNames) {
        if (IsVersionDocumentEntry(name)) {
            documents.push_back({name, VersionDocumentNumber(name)});
        }
    }
    if (documents.empty()) {
        return std::nullopt;
    }
    // A name without a readable number sorts as 0, so beside "v0.ini" it counts as a twin.
    const auto sortNumber = [](const Document& document) { return document.number.value_or(0); };
    std::sort(documents.begin(), documents.end(),
              [&](const auto& a, const auto& b) { return sortNumber(a) < sortNumber(b); });
    const auto twin = std::adjacent_find(
        documents.begin(), documents.end(),
        [&](const auto& a, const auto& b) { return sortNumber(a) == sortNumber(b); });
    // Two documents with the same sort number leave the choice ambiguous, so none is chosen, even
    // if the pair lies far from gameVer.
    if (twin != documents.end()) {
        return std::nullopt;
    }
    // From the highest number down: the first that reads and is not above gameVer.
    for (std::size_t i = documents.size(); i-- > 0;) {
        if (documents[i].number && *documents[i].number <= gameVer) {
            return documents[i].name;
        }
    }
    // Reached when no number fits: with 5 and 12 in the package and gameVer 3, document 5 is
    // returned.
    return documents.front().name;
}

}  // namespace corvane
