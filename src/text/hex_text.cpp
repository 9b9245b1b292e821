/*
 * Writes bytes and numbers in hex, both by way of HexDigit, which turns four bits into one
 * character.
 */
#include "text/hex_text.h"

namespace corvane {

char HexDigit(unsigned value, HexCase letters) {
    static constexpr char kLower[] = "0123456789abcdef";
    static constexpr char kUpper[] = "0123456789ABCDEF";
    // The mask keeps the index inside the table for larger values too: 0x1F gives "f".
    return (letters == HexCase::Upper ? kUpper : kLower)[value & 0x0F];
}

std::string HexText(std::string_view bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex.push_back(HexDigit(byte >> 4, HexCase::Lower));
        hex.push_back(HexDigit(byte & 0x0F, HexCase::Lower));
    }
    return hex;
}

std::string HexNumber(std::uint64_t value, std::size_t minDigits, HexCase letters) {
    std::string digits;
    // Takes the lowest digit first and inserts each at the front. The body runs at least once, so
    // 0 gives "0" and not an empty text.
    do {
        digits.insert(digits.begin(), HexDigit(static_cast<unsigned>(value & 0x0F), letters));
        value >>= 4;
    } while (value != 0);
    // minDigits only pads and never cuts: 0x1A3 with a minimum of 2 keeps its three digits.
    if (digits.size() < minDigits) {
        digits.insert(0, minDigits - digits.size(), '0');
    }
    return digits;
}

}  // namespace corvane
