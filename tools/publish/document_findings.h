#pragma once

#include <string_view>

namespace corvane::publish {

// Prints what the document check finds in one version-info document to stderr, one line per
// finding named after `file`; returns whether any of them is an error.
bool ReportDocumentFindings(std::string_view file, std::string_view text);

}  // namespace corvane::publish
