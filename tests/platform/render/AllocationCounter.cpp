// Replaces every global allocation function of this test executable (the GL driver's LLVM calls
// the nothrow and aligned forms too; a sanitizer build must see one matching family throughout).
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// One counter per thread, so allocations on other threads do not disturb a measurement and no
// atomic is needed.
thread_local std::size_t tAllocations = 0;

// The count goes up before malloc is tried, so a failed request counts too. Size 0 becomes 1
// because malloc(0) may return null, which OrThrow would take for exhausted memory.
void* Allocate(std::size_t size) {
    ++tAllocations;
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    ++tAllocations;
    const std::size_t a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at alignment 16
    // give (20 + 15) / 16 * 16 = 32. A size of 0 stays 0 here and is replaced by one whole
    // alignment unit below.
    const std::size_t rounded = (size + a - 1) / a * a;
    return std::aligned_alloc(a, rounded == 0 ? a : rounded);
}

// Separates the two families: the throwing operators pass their result through here, while the
// nothrow ones hand the null back to the caller.
void* OrThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace RenderTest {
// The count is never reset, so a measurement is the difference between two readings on the same
// thread.
std::size_t ThreadAllocations() { return tAllocations; }
}  // namespace RenderTest

void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return OrThrow(AllocateAligned(size, a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return OrThrow(AllocateAligned(size, a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(size, a); }

// Every form of delete can end in free, because free accepts memory from malloc and from
// aligned_alloc alike. Size and alignment are therefore ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
