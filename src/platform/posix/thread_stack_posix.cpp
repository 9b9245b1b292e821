/*
 * Finds the low end of the calling thread's stack, and runs work on a separate thread with a stack
 * size the caller picks. The launching call blocks until the work has ended, which is why the work
 * and its shared state can live in the caller's frame. An exception from the work is carried back
 * and thrown again in the caller.
 */
#include <pthread.h>

#include <climits>
#include <exception>
#include <system_error>

#include "platform/thread_stack.h"

namespace corvane {

namespace {

struct AttrGuard {
    pthread_attr_t attr;
    // Set only once attr has been initialised, because destroying attributes that were never
    // initialised is undefined.
    bool live = false;
    ~AttrGuard() {
        if (live) {
            pthread_attr_destroy(&attr);
        }
    }
};

struct ThreadWork {
    const std::function<void()>* work;
    std::exception_ptr failure;
};

void* RunWork(void* arg) {
    auto* state = static_cast<ThreadWork*>(arg);
    try {
        (*state->work)();
    } catch (...) {
        // An exception leaving a thread's start function would end the process, so it is kept for
        // the caller to rethrow.
        state->failure = std::current_exception();
    }
    return nullptr;
}

}  // namespace

// The lowest address of the calling thread's stack, or 0 when the system does not report it.
std::uintptr_t ThreadStackLimit() {
    AttrGuard guard;
    if (pthread_getattr_np(pthread_self(), &guard.attr) != 0) {
        return 0;
    }
    guard.live = true;
    void* low = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&guard.attr, &low, &size) != 0) {
        return 0;
    }
    return reinterpret_cast<std::uintptr_t>(low);
}

void RunOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& work) {
    AttrGuard guard;
    int error = pthread_attr_init(&guard.attr);
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), "pthread_attr_init");
    }
    guard.live = true;
    // Too small a size is refused; the system's minimum is the least that can be asked for.
    const auto least = static_cast<std::size_t>(PTHREAD_STACK_MIN);
    error = pthread_attr_setstacksize(&guard.attr, stackBytes < least ? least : stackBytes);
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), "pthread_attr_setstacksize");
    }
    ThreadWork state{&work, nullptr};
    pthread_t thread;
    error = pthread_create(&thread, &guard.attr, RunWork, &state);
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), "pthread_create");
    }
    // failure may be read only after the join, which also keeps state and work alive for as long
    // as the thread uses them.
    pthread_join(thread, nullptr);
    if (state.failure) {
        std::rethrow_exception(state.failure);
    }
}

}  // namespace corvane
