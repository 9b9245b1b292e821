#include <exception>

#include "platform/host_path.h"
#include "platform/posix/wine_prefix.h"

namespace corvane {

std::optional<std::filesystem::path> WindowsPathToHostPath(std::string_view windowsPath) {
    try {
        return MapWindowsPathInPrefix(WinePrefixDir(), windowsPath);
    } catch (const std::exception&) {
        return std::nullopt;  // no home, so no prefix to map through
    }
}

}  // namespace corvane
