#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// A signed 32-bit decimal integer: an optional "+" or "-" followed by at least one digit
// and nothing else. Blanks, hexadecimal forms and values outside the 32-bit range make the
// text no integer, so a stray character never turns into a number the user did not write.
std::optional<std::int32_t> ParseDecimalInt32(std::string_view text);

}  // namespace corvane
