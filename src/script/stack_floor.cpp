#include "script/stack_floor.h"

namespace corvane::script {

std::uintptr_t StackFloor() {
    // A thread's stack stays where it is; asking the system can cost a read of /proc.
    thread_local const std::uintptr_t floor = [] {
        const std::uintptr_t limit = ThreadStackLimit();
        return limit == 0 ? 0 : limit + kStackReserve;
    }();
    return floor;
}

}  // namespace corvane::script
