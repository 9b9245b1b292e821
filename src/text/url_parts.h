#pragma once

#include <string>
#include <string_view>

namespace corvane {

// An address up to and including its last "/", or the empty text when it has none.
std::string ExtractUrlFilePath(std::string_view url);

// An address after its last "/", or all of it when it has none.
std::string ExtractUrlFileName(std::string_view url);

}  // namespace corvane
