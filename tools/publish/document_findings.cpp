/*
 * Runs the lint over one document's text, prints its findings and folds their severities into one
 * flag.
 */
#include "document_findings.h"

#include <iostream>

#include "updateinfo/version_info_lint.h"

namespace corvane::publish {

bool ReportDocumentFindings(std::string_view file, std::string_view text) {
    bool errors = false;
    for (const DocumentFinding& finding : LintVersionInfo(text)) {
        std::cerr << FormatFinding(file, finding) << '\n';
        // Lesser severities are printed but leave the flag alone; once set, it stays set.
        errors = errors || finding.severity == DocumentFinding::Severity::Error;
    }
    return errors;
}

}  // namespace corvane::publish
