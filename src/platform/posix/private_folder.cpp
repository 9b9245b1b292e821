/*
 * Builds a folder path from the top down, making the missing levels with owner-only access, then
 * checks that the result really is a folder.
 */
#include "platform/posix/private_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "text/path_text.h"

namespace corvane {

bool CreatePrivateFolders(const std::filesystem::path& folder, std::string& errorText) {
    std::filesystem::path partial;
    std::error_code ec;
    for (const auto& part : folder) {
        partial /= part;
        // EEXIST passes because another process may have made this level between the test and
        // mkdir.
        if (std::filesystem::is_directory(partial, ec) || ::mkdir(partial.c_str(), 0700) == 0 ||
            errno == EEXIST) {
            continue;
        }
        errorText = "Cannot create the folder \"" + PathToUtf8(partial) +
                    "\": " + std::generic_category().message(errno);
        return false;
    }
    // EEXIST also lets a plain file through in the last position, and this check catches it.
    if (!std::filesystem::is_directory(folder, ec)) {
        errorText = "Cannot create the folder \"" + PathToUtf8(folder) + "\": it is not a folder";
        return false;
    }
    return true;
}

}  // namespace corvane
