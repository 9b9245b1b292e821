#pragma once

#include <cstddef>
#include <string_view>

namespace corvane {

// The number of single-character insertions, deletions, substitutions and swaps of two
// neighbours that turn one text into the other, ASCII letters compared without regard to
// case: how far a misspelt name ("Verison") lies from the one meant ("Version").
std::size_t EditDistanceIgnoreCase(std::string_view a, std::string_view b);

}  // namespace corvane
