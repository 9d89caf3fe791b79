#pragma once
// Counts operator new calls made on the calling thread (the GL driver's worker threads are not
// ours to count), so a test can show that a steady-state frame allocates nothing.
#include <cstddef>

namespace RenderTest {

/// operator new calls made so far by this thread.
std::size_t ThreadAllocations();

}  // namespace RenderTest
