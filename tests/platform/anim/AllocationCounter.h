#pragma once
// Counts every global operator new in this test executable (replaced in AllocationCounter.cpp).

#include <cstdint>

namespace AnimTest {

/// Number of global operator new calls (all forms) since the program started.
std::uint64_t AllocationCount() noexcept;

}  // namespace AnimTest
