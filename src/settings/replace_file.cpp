#include "settings/replace_file.h"

#include <system_error>

#include "platform/new_file.h"
#include "text/path_text.h"
#include "text/temporary_file_name.h"
#include "text/text_format.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

std::string Failure(const fs::path& path, const std::string& cause) {
    return FormatText("Cannot write \"%s\": %s", {PathToUtf8(path), cause});
}

}  // namespace

bool ReplaceFileAtomically(const fs::path& path, std::string_view bytes, std::string& errorText) {
    std::error_code ec;
    // The new file is made under a name no one else has, never through a link, and then
    // renamed over the old name: a link there is replaced, what it points at is untouched.
    fs::path temp;
    std::string createError;
    bool created = false;
    for (int attempt = 0; attempt < 8 && !created; ++attempt) {
        temp = UniqueTemporaryFilePath(path);
        if (fs::exists(fs::symlink_status(temp, ec))) {
            continue;
        }
        createError.clear();
        created = CreateNewFile(temp, bytes, FileVisibility::Normal, createError);
        if (!created && fs::exists(fs::symlink_status(temp, ec))) {
            continue;  // taken meanwhile
        }
        if (!created) {
            errorText = Failure(path, createError);
            return false;
        }
    }
    if (!created) {
        errorText = Failure(path, "no free name for a temporary file");
        return false;
    }

    const fs::file_status old = fs::symlink_status(path, ec);
    if (!ec && fs::is_regular_file(old)) {
        fs::permissions(temp, old.permissions(), fs::perm_options::replace, ec);
    }
    fs::rename(temp, path, ec);
    if (ec) {
        errorText = Failure(path, ec.message());
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return true;
}

}  // namespace corvane
