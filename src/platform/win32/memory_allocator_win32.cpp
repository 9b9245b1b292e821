#include "platform/memory_allocator.h"

namespace corvane {

// The Windows heap has no per-thread arenas to limit; its defaults suit the program.
void TuneMemoryAllocator() {}

}  // namespace corvane
