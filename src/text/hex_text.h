#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Two lower-case hex digits per byte.
std::string HexText(std::string_view bytes);

}  // namespace corvane
