#include "platform/engine/ProcessMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Engine {

void KeepFreedMemory() {
#if defined(__GLIBC__)
    // 32 MiB is the largest block size the allocator serves from a heap.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

}  // namespace Engine
