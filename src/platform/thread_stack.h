#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace corvane {

// The lowest address the calling thread's stack may grow down to, as the system reports it
// (guard pages may lie just above it), or 0 when the system does not tell.
std::uintptr_t ThreadStackLimit();

// An address in the caller's frame: with ThreadStackLimit, how much of the stack is left.
inline std::uintptr_t CurrentStackAddress() {
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

// Runs `work` on a new thread whose stack has `stackBytes`, and waits until it ends; what
// `work` throws is thrown here. The stack of a thread that std::thread starts has whatever
// size the system chooses (1 MiB on Windows), too little for some work. Throws
// std::system_error when the thread cannot be started.
void RunOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& work);

}  // namespace corvane
