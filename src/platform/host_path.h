#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace corvane {

// Where a Windows path stored by an installer (for example the setup path of the
// uninstall record) lies on this machine. On Windows it is the same path; under Wine it
// goes through the prefix's drive links. Empty when the path cannot be mapped.
std::optional<std::filesystem::path> WindowsPathToHostPath(std::string_view windowsPath);

}  // namespace corvane
