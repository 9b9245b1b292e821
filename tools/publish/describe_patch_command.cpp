/*
 * Prints a patch file's size and SHA-256 as the two key=value lines that describe it. Failures
 * leave as exceptions before any output, so stdout holds both lines or none.
 */
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "text/path_text.h"
#include "updateinfo/file_sha256.h"

namespace corvane::publish {

int RunDescribePatch(const std::vector<std::string>& args) {
    const CommandLine commandLine(args, {"file"});
    if (!commandLine.Positional().empty()) {
        throw UsageError("takes no FILE arguments; name the patch with --file");
    }
    const std::filesystem::path path = PathFromUtf8(commandLine.Required("file"));

    // PatchFileSize is a signed 32-bit value in the document.
    constexpr std::uint64_t kLargestDescribable = 0x7FFFFFFF;
    // Refuses an oversized file before the long work of hashing it: 2147483647 bytes pass,
    // 2147483648 do not. A failed size query is passed over, and the hashing below meets the same
    // path.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kLargestDescribable) {
        throw std::runtime_error(PathToUtf8(path) +
                                 " is 2 GiB or larger: PatchFileSize cannot describe it");
    }
    FileDigest digest;
    std::string errorText;
    if (!Sha256OfFile(path, digest, errorText)) {
        throw std::runtime_error(errorText);
    }
    // Checked again because the file may have grown meanwhile, or the first query failed; this
    // size is the one printed.
    if (digest.size > kLargestDescribable) {
        throw std::runtime_error(PathToUtf8(path) +
                                 " is 2 GiB or larger: PatchFileSize cannot describe it");
    }
    std::cout << "PatchFileSize=" << digest.size << '\n'
              << "PatchFileSha256=" << digest.sha256 << '\n';
    return 0;
}

}  // namespace corvane::publish
