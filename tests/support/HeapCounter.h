#pragma once
// Counts every heap allocation of a test executable: malloc, calloc, realloc and the aligned forms,
// which operator new (every form) comes through. Linking the library `test_heap_counter` puts its
// replacements of those C functions into the executable. Sanitizer builds keep their own allocator:
// there nothing is counted and HeapCounting() says so.
#include <cstdint>

namespace Engine::Testing {

/// True where the allocation functions are replaced and counted.
bool HeapCounting() noexcept;

/// Allocations made so far by the calling thread.
std::uint64_t ThreadHeapAllocations() noexcept;

}  // namespace Engine::Testing
