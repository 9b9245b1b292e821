#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// The outcome of the last completed check, as the run's UpdateState holds it.
enum class UpdateStateKind : std::uint8_t { Checking = 0, Available = 1, NoUpdate = 2, Error = 3 };

std::string_view UpdateStateName(UpdateStateKind state);

}  // namespace corvane
