// The allocation counter sees each allocation function once, on the thread that called it and in
// the count of all threads: a frame test that reads zero must not be blind to a form.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "support/AllocationCounter.h"

#ifdef __GLIBC__
#include <malloc.h>  // memalign, valloc, pvalloc
#endif

namespace {

using Engine::Testing::AllocationCount;
using Engine::Testing::ThreadAllocationCount;

// One way of getting heap memory, as a row of kForms below. The parameterised test reads the
// thread's count and the count of all threads, runs allocateAndFree, and reads both again. That
// function must therefore make exactly one allocation, and must give it back with the call that
// matches it.
struct Form {
    const char* name;
    bool cFunction;  // counted only where the C functions are replaced
    void (*allocateAndFree)();
};

// Called through volatile pointers, so that the compiler cannot pair and drop an allocation.
template <class F>
F Opaque(F f) {
    F volatile kept = f;
    return kept;
}

// The alignment of 64 is above what plain operator new promises on usual platforms, so
// new-expressions for this type pick the std::align_val_t overloads.
struct alignas(64) Aligned {
    char bytes[64];
};

// The unary plus turns each captureless lambda into a plain function pointer, which Opaque can
// keep in a volatile variable. realloc and reallocarray get a null pointer, so they allocate
// afresh instead of resizing.
const Form kForms[] = {
    {"malloc", true, [] { std::free(Opaque(&std::malloc)(24)); }},
    {"calloc", true, [] { std::free(Opaque(&std::calloc)(3, 8)); }},
    {"realloc", true, [] { std::free(Opaque(&std::realloc)(nullptr, 24)); }},
    {"aligned_alloc", true, [] { std::free(Opaque(&std::aligned_alloc)(64, 64)); }},
#ifdef __GLIBC__
    {"reallocarray", true, [] { std::free(Opaque(&reallocarray)(nullptr, 3, 8)); }},
    {"memalign", true, [] { std::free(Opaque(&memalign)(64, 24)); }},
    {"posix_memalign", true, [] {
         void* p = nullptr;
         // ASSERT_EQ returns from the enclosing function on failure, so it compiles here because
         // the lambda returns void. It leaves the lambda alone: the test body still goes on to
         // compare the counts.
         ASSERT_EQ(Opaque(&posix_memalign)(&p, 64, 24), 0);
         std::free(p);
     }},
    {"valloc", true, [] { std::free(Opaque(&valloc)(24)); }},
    {"pvalloc", true, [] { std::free(Opaque(&pvalloc)(24)); }},
#endif
    {"new", false, [] { delete Opaque(+[] { return new int(1); })(); }},
    {"new[]", false, [] { delete[] Opaque(+[] { return new int[3]; })(); }},
    {"new nothrow", false, [] { delete Opaque(+[] { return new (std::nothrow) int(1); })(); }},
    {"new[] nothrow", false, [] { delete[] Opaque(+[] { return new (std::nothrow) int[3]; })(); }},
    {"aligned new", false, [] { delete Opaque(+[] { return new Aligned; })(); }},
    {"aligned new[]", false, [] { delete[] Opaque(+[] { return new Aligned[2]; })(); }},
    {"aligned new nothrow", false, [] { delete Opaque(+[] { return new (std::nothrow) Aligned; })(); }},
    {"aligned new[] nothrow", false, [] { delete[] Opaque(+[] { return new (std::nothrow) Aligned[2]; })(); }},
};

class AllocationCounterForms : public ::testing::TestWithParam<Form> {};

TEST_P(AllocationCounterForms, CountsOneAllocationOnTheThreadAndInAll) {
    const Form& form = GetParam();
    if (form.cFunction && !Engine::Testing::CountsCAllocations()) GTEST_SKIP() << "this build counts only operator new";
    const std::uint64_t thread = ThreadAllocationCount();
    const std::uint64_t all = AllocationCount();
    form.allocateAndFree();
    // Exact, because no other thread can change this count. Where operator new runs through a
    // counted malloc, counting in both places would give 2 here.
    EXPECT_EQ(ThreadAllocationCount() - thread, 1u);
    // A lower bound, since other threads may allocate between the two readings.
    EXPECT_GE(AllocationCount() - all, 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryForm, AllocationCounterForms, ::testing::ValuesIn(kForms), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest accepts letters, digits and underscores in parameter names, so "new[] nothrow"
    // becomes "new___nothrow". The cast keeps a negative char away from isalnum, where it would be
    // undefined.
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(AllocationCounter, AnotherThreadsAllocationsCountInAllButNotInThisThreads) {
    std::uint64_t otherThread = 0;
    std::thread worker;  // made before counting: starting a thread allocates its stack and state
    const std::uint64_t thread = ThreadAllocationCount();
    const std::uint64_t all = AllocationCount();
    worker = std::thread([&otherThread] {
        const std::uint64_t before = ThreadAllocationCount();
        for (int i = 0; i < 5; ++i) std::free(Opaque(&std::malloc)(32));
        for (int i = 0; i < 5; ++i) delete Opaque(+[] { return new int(1); })();
        otherThread = ThreadAllocationCount() - before;
    });
    worker.join();
    // Starting the thread may allocate on this one, so that share is measured and added to the
    // bound below. The join before it makes otherThread and the worker's counts visible here.
    const std::uint64_t mine = ThreadAllocationCount() - thread;
    // Five mallocs and five news: 10 where malloc is counted, as each new reaches it once, and 5
    // where just operator new is.
    const std::uint64_t expected = Engine::Testing::CountsCAllocations() ? 10u : 5u;
    EXPECT_EQ(otherThread, expected);
    EXPECT_GE(AllocationCount() - all, expected + mine);
}

}  // namespace
