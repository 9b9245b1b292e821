#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// The system's message for a Windows error code, as the process helpers report them on
// every platform (outside Windows the codes are mapped from the native errors).
std::string SystemErrorText(std::uint32_t windowsErrorCode);

}  // namespace corvane
