#pragma once

#include <filesystem>
#include <string>

namespace corvane {

// Creates the folder and any missing parents with mode 0700, as the XDG base directories
// ask of the folders a program makes for the user's data. Existing folders are left as
// they are. On failure errorText names the folder and the cause.
bool CreatePrivateFolders(const std::filesystem::path& folder, std::string& errorText);

}  // namespace corvane
