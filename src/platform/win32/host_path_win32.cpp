#include "platform/host_path.h"
#include "text/path_text.h"

namespace corvane {

// On Windows a stored Windows path is already the host's path.
std::optional<std::filesystem::path> WindowsPathToHostPath(std::string_view windowsPath) {
    if (windowsPath.empty()) {
        return std::nullopt;
    }
    return PathFromUtf8(windowsPath);
}

}  // namespace corvane
