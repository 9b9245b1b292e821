#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

// Replaces a file's contents so that it is always either wholly old or wholly new: the
// bytes go to a new file in the same folder, which is then renamed over the old one. A
// failure leaves the old file as it was; errorText then names the file and the cause.
// The old file's permissions carry over. A symbolic link at path is replaced by the file,
// and what it pointed at stays as it was.
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::string& errorText);

}  // namespace corvane
