#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/update_info.h"

namespace corvane {

// Builds a link with its texts cut to the short-string length.
TLink MakeLink(std::string_view mirrorName, std::string_view url, std::string_view userAgent = {});

// The n-th (from 1) field of a separator-delimited text; a field beyond the last one, or
// n below 1, is the empty text. The text is treated as if it ended with the separator.
std::string ExtractField(char separator, std::string_view text, int n);

// The single-key link form: "|"-delimited items of "name;address". Every item gives one
// link, an empty item an empty link; anything after a second ";" is ignored. At most
// kMaxPatchLinks links, the first ones.
TPatchLinks ParsePatchLinks(std::string_view text);

}  // namespace corvane
