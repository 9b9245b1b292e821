#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

// Paths and UTF-8 texts. path::string() would go through the ANSI code page on Windows
// and lose every character outside it; these keep the text whole on every platform.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

// The file-name part of a name that may carry a folder in any platform's form: the text
// after its last "\", "/" or ":".
std::string_view FileNamePart(std::string_view name);
// Whether a file-name part names a file inside its folder: not empty, "." or "..", which
// would name the folder itself or its parent.
bool NamesFileInFolder(std::string_view fileNamePart);

}  // namespace corvane
