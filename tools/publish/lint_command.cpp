/*
 * Checks each document named on the command line and turns the findings into the exit code: 1 when
 * any has errors, otherwise 0.
 */
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "document_findings.h"
#include "text/encoding.h"
#include "text/path_text.h"
#include "tool_files.h"

namespace corvane::publish {

int RunLint(const std::vector<std::string>& args) {
    const CommandLine commandLine(args, {});
    if (commandLine.Positional().empty()) {
        throw UsageError("expects at least one DOC");
    }
    bool errors = false;
    for (const std::string& file : commandLine.Positional()) {
        const std::string text =
            DecodeText(ReadWholeFile(PathFromUtf8(file), kMaxDocumentBytes)).text;
        // The call stands left of ||, so documents after a faulty one are still reported.
        errors = ReportDocumentFindings(file, text) || errors;
    }
    return errors ? 1 : 0;
}

}  // namespace corvane::publish
