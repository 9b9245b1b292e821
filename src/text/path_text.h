#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

// Paths and UTF-8 texts. path::string() would go through the ANSI code page on Windows
// and lose every character outside it; these keep the text whole on every platform.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

}  // namespace corvane
