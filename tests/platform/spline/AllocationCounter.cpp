// Replaces the global allocation functions of the test executable so tests can prove that a hot
// path allocates nothing. Array and nothrow forms route through these by default.
#include "platform/spline/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> gAllocations{0};
}

namespace Engine::Testing {
std::size_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace Engine::Testing

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
