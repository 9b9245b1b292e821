#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// Reads a 32-bit integer as the INI files of the program write them: an optional sign,
// then decimal digits, or hexadecimal after "$", "0x" or "0X". Hexadecimal covers the
// full 32 bits (so $FFFFFFFF is -1); a decimal outside the signed range, blanks, or any
// other character make the text no integer.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

}  // namespace corvane
