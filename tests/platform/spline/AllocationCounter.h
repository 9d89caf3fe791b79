#pragma once
// Counts heap allocations made through operator new in this test executable.

#include <cstddef>

namespace Engine::Testing {

/// Number of operator new calls since the program started (all threads).
std::size_t AllocationCount();

}  // namespace Engine::Testing
