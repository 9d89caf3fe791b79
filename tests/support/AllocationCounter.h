#pragma once
// Counts heap allocations of a test executable, so a test can show that a steady-state frame or a
// hot path allocates nothing. Linking the library `test_allocation_counter` replaces every global
// operator new and delete and, on glibc, the C allocation functions (malloc, calloc, realloc,
// reallocarray, memalign, aligned_alloc, posix_memalign, valloc, pvalloc), which the standard
// library, the physics engine and the GL driver call directly. The replacements sit in the same
// object as these functions, so calling one of them is what pulls the replacements in.

#include <cstdint>

namespace Engine::Testing {

/// Allocations made so far by all threads of this executable.
std::uint64_t AllocationCount() noexcept;

/// Allocations made so far by the calling thread; use it where other threads (a GL driver's
/// workers, a worker pool) allocate on their own.
std::uint64_t ThreadAllocationCount() noexcept;

/// operator new calls (every form) alone made so far by the calling thread: for frames drawn
/// through a GL driver, whose C code allocates on its own in draw calls (Mesa's software
/// rasteriser does), where the engine's own allocations are what a test can hold to zero.
std::uint64_t ThreadNewCount() noexcept;

/// True where the C allocation functions are counted too; false in the browser build (whose libc
/// cannot be interposed) and in sanitizer builds (which keep their own allocator): there only
/// operator new is counted.
bool CountsCAllocations() noexcept;

}  // namespace Engine::Testing
