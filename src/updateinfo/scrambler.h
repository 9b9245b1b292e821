#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The three constants of the parser-code scrambler. Servers and program must agree on them;
// the build configures them.
struct ScramblerParams {
    std::uint16_t multiplier = 0;
    std::uint16_t addend = 0;
    std::uint16_t startKey = 0;
};

ScramblerParams BuiltInScramblerParams();

// Unscrambles sourceLength bytes into dest, which may be source itself. Writes nothing and
// returns false when the two lengths differ.
bool UnscrambleBytes(const unsigned char* source, std::size_t sourceLength, unsigned char* dest,
                     std::uint16_t multiplier, std::uint16_t addend, std::uint16_t startKey,
                     std::size_t destLength);

// The publisher's side: the scrambled form of plain parser code.
std::string ScrambleBytes(std::string_view plain, const ScramblerParams& params);

}  // namespace corvane
