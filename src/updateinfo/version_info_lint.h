#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One thing a publisher should know about a version-info document before signing it.
// Errors are what leaves players without a working update: a misspelt key, a mode section
// the updater cannot use, a digest or size that is no number, a link to nowhere. Warnings are
// what may be meant: an unknown key, a missing [Setup] section, an update without a digest
// (the updater does not download it).
struct DocumentFinding {
    enum class Severity { Warning, Error };

    std::string section;  // as written, without brackets; empty: the whole document
    std::string key;      // empty: the whole section
    Severity severity = Severity::Error;
    std::string text;

    bool operator==(const DocumentFinding&) const = default;
};

// Reads the document as the updater does in every run mode and names what it would ignore,
// refuse or read otherwise than the publisher probably meant; in document order, section by
// section, then what is missing.
std::vector<DocumentFinding> LintVersionInfo(std::string_view text);

// "FILE: [Section] Key: error: text", leaving out the parts the finding has not.
std::string FormatFinding(std::string_view file, const DocumentFinding& finding);

}  // namespace corvane
