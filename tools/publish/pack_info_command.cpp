/*
 * Checks a set of version documents and, when all pass, signs them for one game into a single
 * package. The run goes in stages: options, document names, the secret key, then the content of
 * every document, and only then the write. Wrong names and unreadable files throw at once, while
 * findings in the content are collected, so that one run shows them for all documents.
 */
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "document_findings.h"
#include "flows/update_file_checks.h"
#include "package_output.h"
#include "text/encoding.h"
#include "text/path_text.h"
#include "tool_files.h"
#include "tool_options.h"
#include "updateinfo/info_package.h"
#include "updateinfo/publisher_key.h"
#include "updateinfo/version_info.h"

namespace corvane::publish {

namespace {

// The mode sections of a document whose update names no digest: the updater fetches
// nothing of such an update, so it is signed only when the publisher says so.
std::vector<std::string> UnverifiableSections(std::string_view text) {
    std::vector<std::string> sections;
    for (const auto& [mode, section] :
         {std::pair{RunMode::UPDATER, "Game"}, std::pair{RunMode::SETUP, "Setup"}}) {
        // Each mode is parsed on its own, so one document can be reported for Game, for Setup or
        // for both.
        const UpdateInfo info = ParseVersionInfo(text, mode, TUpdaterLanguage::ulEng);
        // A section with a negative version or without a patch name is passed over, as it gives no
        // update whose digest could be missing.
        if (info.Version >= 0 && !info.PatchName.empty() && !UpdateFileVerifiable(info)) {
            sections.emplace_back(section);
        }
    }
    return sections;
}

}  // namespace

int RunPackInfo(const std::vector<std::string>& args) {
    const CommandLine commandLine(args, {"guid", "key", "out"}, {"allow-unverified"});
    const bool allowUnverified = commandLine.Flag("allow-unverified");
    const std::string guid = GuidFromOption(commandLine.Required("guid"));
    const std::filesystem::path keyPath = PathFromUtf8(commandLine.Required("key"));
    const std::filesystem::path outPath = PathFromUtf8(commandLine.Required("out"));
    if (commandLine.Positional().empty()) {
        throw UsageError("expects at least one DOC");
    }

    // Every check comes before the package is written, so a failed run leaves no package.
    std::vector<std::filesystem::path> paths;
    std::set<std::string> names;
    for (const auto& arg : commandLine.Positional()) {
        const std::filesystem::path path = PathFromUtf8(arg);
        const std::string name = PathToUtf8(path.filename());
        if (!IsInfoDocumentFileName(name)) {
            throw std::runtime_error("bad document name \"" + name +
                                     "\": it must be v<number>.ini, as in v12.ini");
        }
        // Folders do not count: a/v1.ini and b/v1.ini clash, because the bare file name is what
        // each document is packed under.
        if (!names.insert(name).second) {
            throw std::runtime_error("two documents named " + name);
        }
        paths.push_back(path);
    }
    const PublisherSecretKey key = ReadSecretKeyFile(keyPath);

    std::vector<InfoDocument> documents;
    bool errors = false;
    // paths got one entry per positional argument, in order, so the same index serves both:
    // messages show the path as typed, the package the file name.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string bytes = ReadWholeFile(paths[i], kMaxDocumentBytes);
        documents.push_back({PathToUtf8(paths[i].filename()), DecodeText(bytes).text});
        errors =
            ReportDocumentFindings(commandLine.Positional()[i], documents.back().text) || errors;
        // The flag waives only the digest check; errors from ReportDocumentFindings above still
        // stop the run.
        if (allowUnverified) {
            continue;
        }
        for (const std::string& section : UnverifiableSections(documents.back().text)) {
            std::cerr << commandLine.Positional()[i] << ": [" << section
                      << "]: error: no PatchFileSha256: players could not download the update "
                         "(describe-patch prints the line; --allow-unverified signs it as it "
                         "stands)\n";
            errors = true;
        }
    }
    if (errors) {
        std::cerr << "corvane-publish pack-info: nothing written: mend the errors above\n";
        // Bad content gives 1, while the exceptions thrown above end as 2 in main.
        return 1;
    }
    const auto entries = SignedInfoPackageEntries(documents, guid, key);
    std::cout << WriteSignedPackage(outPath, entries, guid, key).dump(2) << '\n';
    return 0;
}

}  // namespace corvane::publish
