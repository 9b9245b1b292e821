/*
 * Converts between paths and UTF-8 by way of char8_t strings, and cuts file names by plain text
 * search instead of the platform's path rules.
 */
#include "text/path_text.h"

namespace corvane {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return {std::u8string(utf8.begin(), utf8.end())};
}

std::string PathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string_view FileNamePart(std::string_view name) {
    // "C:\dir/a.txt" gives "a.txt"; a trailing separator gives an empty part, which
    // NamesFileInFolder rejects.
    const std::size_t cut = name.find_last_of("\\/:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool NamesFileInFolder(std::string_view fileNamePart) {
    return !fileNamePart.empty() && fileNamePart != "." && fileNamePart != "..";
}

}  // namespace corvane
