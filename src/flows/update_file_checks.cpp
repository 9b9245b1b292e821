#include "flows/update_file_checks.h"

#include <filesystem>
#include <system_error>

#include "flows/run_context.h"
#include "text/path_text.h"
#include "text/text_format.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSha256HexDigits = 64;

// A link at that place is replaced by the finished download; only a real folder stays in
// the way of it.
bool FolderInPlace(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

}  // namespace

std::string UpdateFileNameProblem(const RunContext& context) {
    if (context.PatchFilePath.empty()) {
        return FormatText(context.Texts().PatchNameUnusable, {context.Info.PatchName});
    }
    if (FolderInPlace(context.PatchFilePath)) {
        return FormatText(context.Texts().PatchNameIsFolder, {PathToUtf8(context.PatchFilePath)});
    }
    return {};
}

bool UpdateFileNameUsable(const RunContext& context) {
    return UpdateFileNameProblem(context).empty();
}

bool UpdateFileVerifiable(const UpdateInfo& info) {
    return info.PatchFileSha256.size() == kSha256HexDigits;
}

}  // namespace corvane
