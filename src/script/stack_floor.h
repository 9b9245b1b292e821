#pragma once

#include <cstdint>

#include "platform/thread_stack.h"

namespace corvane::script {

// What the engine leaves of the stack below its floor: one routine's worth of nesting that
// it does not check level by level, the host's routines, and the C++ runtime unwinding an
// exception.
constexpr std::uintptr_t kStackReserve = std::uintptr_t{256} << 10;

// The address below which the engine goes no deeper on the calling thread's stack, or 0
// when the system does not tell where the stack ends. Deep nesting in a script (calls,
// blocks, expressions) then ends in a script error, whatever size the thread's stack has.
std::uintptr_t StackFloor();

inline bool StackExhausted(std::uintptr_t floor) {
    return CurrentStackAddress() < floor;
}

}  // namespace corvane::script
