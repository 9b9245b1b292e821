/*
 * Turns the text of a version-info document into a list of findings for whoever publishes it. One
 * DocumentLint object parses the text once with no key selection, so that unknown keys survive to
 * be reported, then walks the sections in document order and appends to a shared findings list.
 * Each mode section is checked twice over: its raw keys and values here, and the result of
 * ParseVersionInfo, so that fallbacks between keys are judged as the updater resolves them.
 * Sections that are absent are reported last, from the set of names gathered on the walk.
 * FormatFinding is separate and turns one finding into a line of text.
 */
#include "updateinfo/version_info_lint.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/run_mode.h"
#include "model/update_info.h"
#include "settings/ini_file.h"
#include "settings/ini_value.h"
#include "text/delimited_list.h"
#include "text/edit_distance.h"
#include "text/string_utils.h"
#include "updateinfo/version_info.h"

namespace corvane {
namespace {

using Severity = DocumentFinding::Severity;

// One mode per section is enough: ModeSection gives "Game" for everything but SETUP. Listing
// LAUNCHER as well would report a missing [Game] twice.
constexpr std::array<RunMode, 2> kModesBySection = {RunMode::UPDATER, RunMode::SETUP};
constexpr std::array<std::string_view, 2> kLanguageSections = {"Ru", "En"};
// These are the keys ParseVersionInfo reads with ReadBool. A new boolean key has to be added here
// too, or a value that is no number goes unreported.
constexpr std::array<std::string_view, 6> kBooleanKeys = {
    "Critical",    "AllowIgnore",     "AllowLaunchAfterUpdate", "AllowRecheckAfterUpdate",
    "ForceUpdate", "TorrentAvailable"};
// The keys of a repack's Config.ini entry that its installer reads.
constexpr std::array<std::string_view, 3> kEntryKeys = {"Path", "Params", "Description"};
// Stops before the number, because integration replaces it: "[Entry #1]" and "[Entry #N]" are both
// accepted as a header.
constexpr std::string_view kEntryHeader = "[Entry #";
// A name this close to a known one is taken for a misspelling of it.
constexpr std::size_t kMisspeltDistance = 2;

std::string_view ModeNames(RunMode mode) {
    return mode == RunMode::SETUP ? "SETUP mode (the repack installer's check)"
                                  : "UPDATER and LAUNCHER modes";
}

// The known name nearest to `name`, when it is near enough to be a misspelling of it.
template <typename Names>
std::optional<std::string> NearestName(std::string_view name, const Names& known) {
    std::optional<std::string> nearest;
    // One more than the largest distance allowed, so that the first acceptable candidate wins over
    // it. The comparison below is strict, so of two equally near names the one listed earlier
    // stays.
    std::size_t best = kMisspeltDistance + 1;
    for (const auto& candidate : known) {
        const std::size_t distance = EditDistanceIgnoreCase(name, candidate);
        // A two-letter name is one edit from many words: only a swap or one letter counts.
        const std::size_t limit =
            std::min(kMisspeltDistance, std::string_view(candidate).size() / 2);
        // With "Critcal" against "Critical" the distance is 1 and the limit min(2, 8 / 2) = 2, so
        // it is suggested. For "Ru" the limit is min(2, 2 / 2) = 1, so a name two edits away is
        // not.
        if (distance <= limit && distance < best) {
            best = distance;
            nearest = std::string(candidate);
        }
    }
    return nearest;
}

// The number after `prefix` when `key` is the prefix followed by decimal digits only.
std::optional<std::size_t> NumberAfter(std::string_view key, std::string_view prefix) {
    // At least one digit must follow, and at most nine: the largest number is then 999999999,
    // which fits a 32-bit size_t, so the sum below cannot overflow.
    if (!StartsWithIgnoreCase(key, prefix) || key.size() == prefix.size() ||
        key.size() - prefix.size() > 9) {
        return std::nullopt;
    }
    std::size_t number = 0;
    for (const char c : key.substr(prefix.size())) {
        // Any other character disqualifies the whole key. "PatchFileLinks" starts with the prefix
        // "PatchFileLink" but ends in "s", so it is not taken for a numbered key.
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    return number;
}

// A file name as the integration compares them: the text after the last "\\", "/" or ":".
std::string_view FileNamePart(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// IntegrateInfo's lines: "<br>" (any letter case) stands for a line break.
std::vector<std::string> EntryLines(std::string_view text) {
    std::vector<std::string> lines;
    // Only used for searching. Lowering ASCII letters keeps every byte in its place, so a position
    // found in this copy is valid in the original text, from which the pieces are cut with their
    // letter case intact.
    const std::string lower = AsciiLower(text);
    std::size_t start = 0;
    for (;;) {
        const std::size_t br = lower.find("<br>", start);
        // For the last piece br is npos; the length is then larger than what remains and substr
        // stops at the end of the text. An empty text therefore gives one empty line, and "a<br>"
        // gives "a" and an empty line, which the caller skips.
        lines.emplace_back(TrimControlAndSpace(text.substr(start, br - start)));
        if (br == std::string::npos) {
            return lines;
        }
        // Steps over the four characters of "<br>": in "a<br>b" the tag is at 1, so the next piece
        // starts at 5.
        start = br + 4;
    }
}

// A SHA-256 digest has 256 bits at four bits a digit, hence exactly 64 digits. Both letter cases
// pass; blanks or quotes around the digits do not.
bool IsHexDigest(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f');
           });
}

// Holds one document and the findings about it for a single run. It keeps only a view of the text,
// which must outlive the object, because the text is parsed again for each mode section.
class DocumentLint {
  public:
    // The reading rules are the same as in ParseVersionInfo, so both see the same values, quotes
    // included. What differs is that no key selection is passed: with one, misspelt keys would be
    // dropped before they could be reported.
    explicit DocumentLint(std::string_view text)
        : text_(text), ini_(IniFile::FromText(text, IniReadRules{false, 0})) {}

    // Meant to be called once per object, since the findings are moved out at the end. The order
    // of the steps is the order of the findings: the document as a whole, its sections, then what
    // is missing.
    std::vector<DocumentFinding> Run() {
        if (ContainsIgnoreCase(text_, "<html>")) {
            Add("", "", Severity::Error,
                "holds the text <html>: the updater refuses such a document as a web page");
        }
        std::set<std::string> seen;
        for (const IniSection& section : ini_.Sections()) {
            // Names are lowered before they go into the set because sections are matched without
            // regard to case: [GAME] after [Game] is a repeat. The contents of a repeat are not
            // checked, as its values are not the ones looked up.
            if (!seen.insert(AsciiLower(section.name)).second) {
                Add(section.name, "", Severity::Warning,
                    "repeated section: only the first [" + section.name + "] is read");
                continue;
            }
            CheckSection(section);
        }
        CheckModeSectionsPresent(seen);
        return std::move(findings_);
    }

  private:
    // Section and key are copied into the finding, so it stays valid after the document and the
    // parser are gone. The braces fill DocumentFinding by position, so its fields must keep their
    // order.
    void Add(std::string_view section, std::string_view key, Severity severity, std::string text) {
        findings_.push_back({std::string(section), std::string(key), severity, std::move(text)});
    }

    // Finds out what kind of section this is and stops at the first match: mode section, language
    // section, the special case of "Launcher", then unknown. Only mode sections have their values
    // checked; a language section holds captions and descriptions, for which any text will do.
    void CheckSection(const IniSection& section) {
        for (const RunMode mode : kModesBySection) {
            if (EqualsIgnoreCase(section.name, ModeSection(mode))) {
                CheckKeys(section, mode);
                CheckModeValues(section.name, mode);
                return;
            }
        }
        for (const std::string_view language : kLanguageSections) {
            if (EqualsIgnoreCase(section.name, language)) {
                CheckKeys(section, std::nullopt);
                return;
            }
        }
        // Handled ahead of the general case because the name is a plausible one to write for
        // LAUNCHER mode, and the message can point to the section which that mode reads.
        if (EqualsIgnoreCase(section.name, "Launcher")) {
            Add(section.name, "", Severity::Warning,
                "the updater ignores this section: LAUNCHER mode reads [Game]");
            return;
        }
        static constexpr std::array<std::string_view, 4> kSections = {"Game", "Setup", "Ru", "En"};
        // A near miss is an error, since the publisher most likely meant a section the updater
        // needs: [Gam] is one edit from "Game". A name near to nothing may be deliberate and gets
        // a warning.
        if (const auto nearest = NearestName(section.name, kSections)) {
            Add(section.name, "", Severity::Error,
                "unknown section, the updater ignores it; did you mean [" + *nearest + "]?");
        } else {
            Add(section.name, "", Severity::Warning, "unknown section, the updater ignores it");
        }
    }

    // Every key of a mode section (`mode` set) or a language section: known, numbered or not.
    void CheckKeys(const IniSection& section, std::optional<RunMode> mode) {
        std::vector<std::string_view> known;
        if (mode) {
            known.assign(kModeSectionKeys.begin(), kModeSectionKeys.end());
        } else {
            known.assign(kLanguageSectionKeys.begin(), kLanguageSectionKeys.end());
        }
        std::set<std::string> seen;
        for (const std::string& line : section.lines) {
            // A line without "=" makes find return npos, so the whole line is taken as the key and
            // goes through the same tests.
            const std::string key = line.substr(0, line.find('='));
            if (!seen.insert(AsciiLower(key)).second) {
                Add(section.name, key, Severity::Warning,
                    "repeated key: only its first value is read");
                continue;
            }
            if (std::any_of(known.begin(), known.end(),
                            [&](std::string_view name) { return EqualsIgnoreCase(key, name); })) {
                continue;
            }
            // Has to come before the search for a near name: "PatchFileLink1" is one edit from the
            // known "PatchFileLinks" and would otherwise be reported as a misspelling. Language
            // sections have no mode and so no numbered keys.
            if (mode && CheckNumberedKey(section.name, key, *mode)) {
                continue;
            }
            if (const auto nearest = NearestName(key, known)) {
                Add(section.name, key, Severity::Error,
                    "unknown key, the updater ignores it; did you mean " + *nearest + "?");
            } else {
                Add(section.name, key, Severity::Warning, "unknown key, the updater ignores it");
            }
        }
    }

    // Whether `key` is a numbered link key of either mode section; says what is wrong with it.
    bool CheckNumberedKey(std::string_view section, const std::string& key, RunMode mode) {
        const std::string_view prefix = NumberedLinkPrefix(mode);
        if (const auto number = NumberAfter(key, prefix)) {
            if (*number == 0 || *number > kMaxPatchLinks) {
                Add(section, key, Severity::Warning,
                    "not read: the numbered links count from 1 to " +
                        std::to_string(kMaxPatchLinks));
            }
            return true;
        }
        // The prefix of the other mode is an error rather than a warning: "TorrentFileLink1" in
        // [Game] is clearly meant as a link, yet the reader asks only for "PatchFileLink1" there.
        const RunMode other = mode == RunMode::SETUP ? RunMode::UPDATER : RunMode::SETUP;
        if (NumberAfter(key, NumberedLinkPrefix(other))) {
            Add(section, key, Severity::Error,
                "not read in [" + std::string(section) + "]: its numbered links are " +
                    std::string(prefix) + "1, " + std::string(prefix) + "2, ...");
            return true;
        }
        return false;
    }

    // Works in two stages. Raw values come first, because ParseVersionInfo replaces a malformed
    // one by its default and the mistake could no longer be seen. After that the parsed result
    // shows what the updater is left with.
    void CheckModeValues(std::string_view section, RunMode mode) {
        const auto value = [&](std::string_view key) { return ini_.ReadValue(section, key); };
        const std::string consequence = "the check in " + std::string(ModeNames(mode)) +
                                        " fails and shows the players the "
                                        "document's raw text";
        // The three cases exclude each other, so Version gives at most one finding. They share one
        // consequence, since a missing or unreadable Version is read as -1, which is negative as
        // well.
        if (const auto version = value("Version"); !version) {
            Add(section, "", Severity::Error, "no Version: " + consequence);
        } else if (const auto number = ParseIniInteger(*version); !number) {
            Add(section, "Version", Severity::Error, "not a number: " + consequence);
        } else if (*number < 0) {
            Add(section, "Version", Severity::Error, "negative: " + consequence);
        }
        for (const std::string_view key : kBooleanKeys) {
            // A missing key is fine, as the default is then intended. Only a value that is present
            // and does not read as an integer is reported.
            if (const auto text = value(key); text && !ParseIniInteger(*text)) {
                Add(section, key, Severity::Warning,
                    "not a number (0 or 1): the updater takes the default");
            }
        }
        // Both spellings are checked on their own, although the reader turns to PatchSize only
        // when PatchFileSize gives 0: a malformed value in either is a mistake.
        for (const std::string_view key : {"PatchFileSize", "PatchSize"}) {
            if (const auto text = value(key); text && !ParseIniInteger(*text)) {
                Add(section, key, Severity::Error,
                    "not a number: write the size in bytes, under 2 GiB");
            }
        }
        const auto digest = value("PatchFileSha256");
        // An empty digest passes here and is treated further down like a missing one, and then
        // only if the section names an update at all.
        if (digest && !digest->empty() && !IsHexDigest(*digest)) {
            Add(section, "PatchFileSha256", Severity::Error,
                "not 64 hexadecimal digits: the downloaded update is never run");
        }

        // The language is of no account here: it decides only the caption and description, and
        // none of the checks below looks at those.
        const UpdateInfo info = ParseVersionInfo(text_, mode, TUpdaterLanguage::ulEng);
        // Links and IntegrateInfo are checked before the early returns below, so mistakes in them
        // are reported even when the section names no update.
        CheckLinks(section, mode, info);
        if (info.HasIntegrateInfo) {
            CheckIntegrateInfo(section, info);
        }
        if (info.PatchName.empty()) {
            return;  // nothing the updater would fetch
        }
        // A warning here: the updater stays safe (it fetches nothing it could not check);
        // pack-info refuses to sign such a document unless told to.
        if (!digest || digest->empty()) {
            Add(section, "", Severity::Warning,
                "no PatchFileSha256: the updater does not download the update (describe-patch "
                "prints the line)");
        }
        if (info.PatchIsTorrent) {
            return;  // what follows concerns an installer the updater runs
        }
        // Also catches a negative size, and a malformed one, which reads as 0 and has then been
        // reported as an error above too.
        if (info.PatchSize <= 0) {
            Add(section, "", Severity::Warning,
                "no PatchFileSize above 0: the update page shows no install button");
        }
        if (!info.HasPatchLinks) {
            Add(section, "", Severity::Warning,
                "no download links: PatchFileLinks, or " + std::string(NumberedLinkPrefix(mode)) +
                    "1, 2, ...");
        }
    }

    // Follows the reader's choice between the two ways to give links: one key with the whole list,
    // or numbered keys with one link each. The numbered keys are looked at only when the first
    // branch does not apply.
    void CheckLinks(std::string_view section, RunMode mode, const UpdateInfo& info) {
        const auto singleKey = ini_.ReadValue(section, "PatchFileLinks");
        if (info.HasPatchLinks && !info.PatchLinks.empty() &&
            (singleKey || ini_.ReadValue(section, "PatchLinks"))) {
            // Same precedence as in ParseVersionInfo: PatchFileLinks counts when it is not empty,
            // otherwise PatchLinks does.
            const std::string key =
                singleKey && !singleKey->empty() ? "PatchFileLinks" : "PatchLinks";
            for (std::size_t i = 0; i < info.PatchLinks.size(); ++i) {
                // A link without an address stays in the parsed list, so it is reported here by
                // its position, counted from 1, and its name.
                if (info.PatchLinks[i].Url.empty()) {
                    Add(section, key, Severity::Error,
                        "link " + std::to_string(i + 1) + " (\"" + info.PatchLinks[i].MirrorName +
                            "\") has no address: write name;address, and quote an item "
                            "whose name has blanks");
                }
            }
            return;
        }
        const std::string prefix(NumberedLinkPrefix(mode));
        // Walks the numbers as ReadNumberedLinks does, up to the same cap and to the first missing
        // key, so that the findings match what is read.
        for (std::size_t n = 1; n <= kMaxPatchLinks; ++n) {
            const std::string key = prefix + std::to_string(n);
            const auto value = ini_.ReadValue(section, key);
            if (!value) {
                const std::string next = prefix + std::to_string(n + 1);
                // Looks one number past the gap: with PatchFileLink1 and PatchFileLink3 present, n
                // = 2 is missing and the finding lands on PatchFileLink3. At the cap there is no
                // next number to try; keys beyond it are reported by CheckNumberedKey.
                if (n < kMaxPatchLinks && ini_.ReadValue(section, next)) {
                    Add(section, next, Severity::Warning,
                        "not read: the numbered links stop where " + key + " is missing");
                }
                return;
            }
            // Only a warning: the updater skips such a value, and the links after it still
            // count, where the single-key form would offer the players a link to nowhere.
            if (SplitDelimitedList(*value, ',').size() < 2) {
                Add(section, key, Severity::Warning,
                    "no address: write name,address[,user agent]; the link is skipped");
            }
        }
    }

    // The repack's Config.ini entry that integration writes: its header is replaced by the
    // next free number, its key=value lines are copied as they stand.
    void CheckIntegrateInfo(std::string_view section, const UpdateInfo& info) {
        constexpr std::string_view key = "IntegrateInfo";
        std::set<std::string> seen;
        // A copy of the value, because the lines it comes from are destroyed when the loop ends
        // and it is needed afterwards. Unset means no Path line was met; later checks treat that
        // like an empty Path.
        std::optional<std::string> path;
        bool first = true;
        for (const std::string& line : EntryLines(info.IntegrateInfo)) {
            if (line.empty()) {
                continue;
            }
            // A header counts only as the first line that is not empty; blank lines before it do
            // not use up that place. The same text further down starts with "[" and is reported as
            // no key=value line.
            const bool header = first && StartsWithIgnoreCase(line, kEntryHeader);
            first = false;
            if (header) {
                continue;
            }
            const std::size_t eq = line.find('=');
            // The line is not empty at this point, so front() is valid. A "=" at position 0 would
            // leave the key without a name.
            if (line.front() == '[' || eq == std::string::npos || eq == 0) {
                Add(section, key, Severity::Warning,
                    "\"" + line +
                        "\" is no key=value line (write the lines apart with <br>, the "
                        "[Entry #N] header first)");
                continue;
            }
            const std::string name(TrimControlAndSpace(std::string_view(line).substr(0, eq)));
            // Only the first of several equal keys is considered, so a second Path line gives a
            // warning and does not change the path compared below.
            if (!seen.insert(AsciiLower(name)).second) {
                Add(section, key, Severity::Warning, name + " is repeated");
                continue;
            }
            if (EqualsIgnoreCase(name, "Path")) {
                path = TrimControlAndSpace(std::string_view(line).substr(eq + 1));
            } else if (std::none_of(kEntryKeys.begin(), kEntryKeys.end(), [&](std::string_view k) {
                           return EqualsIgnoreCase(name, k);
                       })) {
                if (const auto nearest = NearestName(name, kEntryKeys)) {
                    Add(section, key, Severity::Error,
                        name + " is no key of a repack's entry; did you mean " + *nearest + "?");
                } else {
                    Add(section, key, Severity::Warning,
                        name + " is no key of a repack's entry (Path, Params, Description)");
                }
            }
        }
        if (!path || path->empty()) {
            Add(section, key, Severity::Error,
                "no Path=: the repack's installer finds no update in this entry, and later "
                "integrations stop reading Config.ini at it");
            return;
        }
        // Only file names are compared, without folders or letter case: "Updates\Patch7.exe" and
        // "patch7.exe" agree. Without a PatchName there is nothing to compare with.
        if (!info.PatchName.empty() &&
            !EqualsIgnoreCase(FileNamePart(*path), FileNamePart(info.PatchName))) {
            Add(section, key, Severity::Warning,
                "Path names \"" + std::string(FileNamePart(*path)) +
                    "\" but the update is copied as \"" +
                    std::string(FileNamePart(info.PatchName)) + "\" (PatchName)");
        }
    }

    // The names in the set were lowered by Run, so the lookups must use lower case too.
    void CheckModeSectionsPresent(const std::set<std::string>& seen) {
        const bool game = seen.contains("game");
        const bool setup = seen.contains("setup");
        // Both missing gives a single error for the whole document instead of two warnings. Past
        // this point at least one section exists, so the loop adds at most one warning.
        if (!game && !setup) {
            Add("", "", Severity::Error,
                "no [Game] or [Setup] section: the check fails in every mode and shows the "
                "players the document's raw text");
            return;
        }
        for (const RunMode mode : kModesBySection) {
            if (!seen.contains(AsciiLower(ModeSection(mode)))) {
                Add(ModeSection(mode), "", Severity::Warning,
                    "missing: the check in " + std::string(ModeNames(mode)) +
                        " fails and shows the players the document's raw text");
            }
        }
    }

    std::string_view text_;
    IniFile ini_;
    std::vector<DocumentFinding> findings_;
};

}  // namespace

// The findings own their strings, so they may be kept longer than the text.
std::vector<DocumentFinding> LintVersionInfo(std::string_view text) {
    return DocumentLint(text).Run();
}

std::string FormatFinding(std::string_view file, const DocumentFinding& finding) {
    std::string line(file);
    line += ':';
    if (!finding.section.empty()) {
        line += " [" + finding.section + "]";
    }
    if (!finding.key.empty()) {
        line += " " + finding.key;
    }
    // The second colon closes the section and key, so it is written only if there is one of them:
    // "v7.ini: [Game] Version: error: ..." against "v7.ini: error: ..." for a finding about the
    // whole document.
    if (!finding.section.empty() || !finding.key.empty()) {
        line += ':';
    }
    line += finding.severity == DocumentFinding::Severity::Error ? " error: " : " warning: ";
    line += finding.text;
    return line;
}

}  // namespace corvane
