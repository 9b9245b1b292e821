#pragma once

namespace corvane {

// Tunes the C library's allocator for this program's shape: one user-interface thread and at
// most one worker at a time, handling buffers of a few hundred kilobytes. Call first in main.
void TuneMemoryAllocator();

}  // namespace corvane
