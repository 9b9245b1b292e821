#include <cstdlib>  // defines __GLIBC__ on glibc

#include "platform/memory_allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace corvane {

void TuneMemoryAllocator() {
#if defined(__GLIBC__)
    // Every new thread would otherwise get an arena of its own, whose pages all come fresh
    // from the kernel, and a fresh page costs more than the locking a shared arena needs.
    mallopt(M_ARENA_MAX, 1);
    // Package buffers freed by one attempt are handed to the next from the heap instead of
    // being mapped and unmapped each time.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

}  // namespace corvane
