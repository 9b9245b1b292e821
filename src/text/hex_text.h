#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

enum class HexCase { Lower, Upper };

// The digit of a value from 0 to 15.
char HexDigit(unsigned value, HexCase letters);

// Two lower-case hex digits per byte.
std::string HexText(std::string_view bytes);

// The number in hex, most significant digit first, padded with zeros to minDigits.
std::string HexNumber(std::uint64_t value, std::size_t minDigits, HexCase letters);

}  // namespace corvane
