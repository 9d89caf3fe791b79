#pragma once
// Counts heap allocations of a test executable, so a test can show that a steady-state frame or a
// hot path allocates nothing. Linking the library `test_allocation_counter` replaces every global
// operator new and delete; the replacements sit in the same object as these functions, so calling
// one of them is what pulls the replacements into the executable.

#include <cstdint>

namespace Engine::Testing {

/// operator new calls (every form) made so far by all threads of this executable.
std::uint64_t AllocationCount() noexcept;

/// operator new calls (every form) made so far by the calling thread; use it where other threads
/// (a GL driver's workers, a worker pool) allocate on their own.
std::uint64_t ThreadAllocationCount() noexcept;

}  // namespace Engine::Testing
