#include <process.h>
#include <windows.h>

#include <cerrno>
#include <exception>
#include <system_error>

#include "platform/thread_stack.h"

namespace corvane {

namespace {

struct ThreadWork {
    const std::function<void()>* work;
    std::exception_ptr failure;
};

unsigned __stdcall RunWork(void* arg) {
    auto* state = static_cast<ThreadWork*>(arg);
    try {
        (*state->work)();
    } catch (...) {
        state->failure = std::current_exception();
    }
    return 0;
}

struct HandleGuard {
    HANDLE handle;
    ~HandleGuard() { CloseHandle(handle); }
};

}  // namespace

std::uintptr_t ThreadStackLimit() {
    // The stack is one reservation; its base is the lowest address the stack can reach.
    // (GetCurrentThreadStackLimits says the same, but only from Windows 8 on.)
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(&info, &info, sizeof info) == 0) {
        return 0;
    }
    return reinterpret_cast<std::uintptr_t>(info.AllocationBase);
}

void RunOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& work) {
    ThreadWork state{&work, nullptr};
    // _beginthreadex rather than CreateThread: the thread uses the C runtime.
    const std::uintptr_t started =
        _beginthreadex(nullptr, static_cast<unsigned>(stackBytes), RunWork, &state,
                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (started == 0) {
        throw std::system_error(errno, std::generic_category(), "_beginthreadex");
    }
    const HandleGuard thread{reinterpret_cast<HANDLE>(started)};
    WaitForSingleObject(thread.handle, INFINITE);
    if (state.failure) {
        std::rethrow_exception(state.failure);
    }
}

}  // namespace corvane
