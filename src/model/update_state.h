#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// The outcome of the last completed check.
enum class TUpdateState : std::uint8_t { Checking = 0, Available = 1, NoUpdate = 2, Error = 3 };

std::string_view UpdateStateName(TUpdateState state);

}  // namespace corvane
