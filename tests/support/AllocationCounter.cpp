// Replaces every global allocation function, the nothrow and aligned forms too: the GL driver and
// the standard library call them, and a sanitizer build must see one matching family throughout
// (memory from malloc or aligned_alloc, given back with free). On glibc the C functions are
// replaced as well, over glibc's own entry points; operator new then goes through them and is
// counted once, there.
#include "support/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PELLWICK_COUNT_C_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PELLWICK_COUNT_C_ALLOCATIONS 0
#endif
#endif
#ifndef PELLWICK_COUNT_C_ALLOCATIONS
#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
#define PELLWICK_COUNT_C_ALLOCATIONS 1
#else
#define PELLWICK_COUNT_C_ALLOCATIONS 0
#endif
#endif

namespace {

std::atomic<std::uint64_t> gAllocations{0};
thread_local std::uint64_t tAllocations = 0;
thread_local std::uint64_t tNews = 0;

void Count() noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++tAllocations;
}

// Counted here only where the C functions below are not replaced.
void CountNew() noexcept {
    ++tNews;
    if constexpr (!PELLWICK_COUNT_C_ALLOCATIONS) Count();
}

void* Allocate(std::size_t size) noexcept {
    CountNew();
    return std::malloc(size == 0 ? 1 : size);
}

// aligned_alloc wants a size that is a whole number of alignments.
void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    CountNew();
    const std::size_t align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    return std::aligned_alloc(align, rounded);
}

void* OrThrow(void* memory) {
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

namespace Engine::Testing {
std::uint64_t AllocationCount() noexcept { return gAllocations.load(std::memory_order_relaxed); }
std::uint64_t ThreadAllocationCount() noexcept { return tAllocations; }
std::uint64_t ThreadNewCount() noexcept { return tNews; }
bool CountsCAllocations() noexcept { return PELLWICK_COUNT_C_ALLOCATIONS != 0; }
}  // namespace Engine::Testing

void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return OrThrow(AllocateAligned(size, a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return OrThrow(AllocateAligned(size, a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(size, a); }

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

#if PELLWICK_COUNT_C_ALLOCATIONS
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t s) {
    Count();
    return __libc_calloc(n, s);
}
void* realloc(void* p, std::size_t n) {
    Count();
    return __libc_realloc(p, n);
}
// glibc's own reallocarray calls its internal realloc, which the one above does not replace.
void* reallocarray(void* p, std::size_t n, std::size_t s) {
    Count();
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(n, s, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(p, bytes);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t a, std::size_t n) {
    Count();
    return __libc_memalign(a, n);
}
void* aligned_alloc(std::size_t a, std::size_t n) {
    Count();
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, std::size_t a, std::size_t n) {
    Count();
    if (a < sizeof(void*) || (a & (a - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(a, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t n) {
    Count();
    return __libc_valloc(n);
}
void* pvalloc(std::size_t n) {
    Count();
    return __libc_pvalloc(n);
}
}
#endif
