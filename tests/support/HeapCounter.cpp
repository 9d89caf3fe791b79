// Replaces the C allocation functions by ones that count and hand over to glibc's own.
#include "support/HeapCounter.h"

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PELLWICK_HEAP_COUNTER_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports its sanitizers through __has_feature. The test is nested so that a preprocessor
// without that macro never has to parse the call.
#define PELLWICK_HEAP_COUNTER_OFF 1
#endif
#endif

namespace {
// Needs no atomic, as each thread touches its own copy. The constant initial value means no
// initialiser has to run inside malloc.
thread_local std::uint64_t tAllocations = 0;
}

namespace Engine::Testing {
#ifdef PELLWICK_HEAP_COUNTER_OFF
bool HeapCounting() noexcept { return false; }
#else
bool HeapCounting() noexcept { return true; }
#endif
std::uint64_t ThreadHeapAllocations() noexcept { return tAllocations; }
}  // namespace Engine::Testing

#ifndef PELLWICK_HEAP_COUNTER_OFF
extern "C" {
// glibc's own entry points. The replacements call these because calling malloc from malloc would
// recurse without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
    ++tAllocations;
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t s) {
    ++tAllocations;
    return __libc_calloc(n, s);
}
// Counts per call, so a resize that leaves the block in place adds one too.
void* realloc(void* p, std::size_t n) {
    ++tAllocations;
    return __libc_realloc(p, n);
}
// Replaced along with the others so that blocks go back to the allocator they came from; frees are
// not counted.
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t a, std::size_t n) {
    ++tAllocations;
    return __libc_memalign(a, n);
}
void* aligned_alloc(std::size_t a, std::size_t n) {
    ++tAllocations;
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, std::size_t a, std::size_t n) {
    ++tAllocations;
    void* p = __libc_memalign(a, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif
