#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Standard alphabet with "=" padding.
std::string Base64Encode(std::string_view bytes);
// Ignores white space; empty on any other character outside the alphabet or bad padding.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace corvane
