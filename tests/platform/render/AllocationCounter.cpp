// Replaces the global allocation functions of this test executable; array and nothrow forms
// route through these by default.
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t tAllocations = 0;
}

namespace RenderTest {
std::size_t ThreadAllocations() { return tAllocations; }
}  // namespace RenderTest

void* operator new(std::size_t size) {
    ++tAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
