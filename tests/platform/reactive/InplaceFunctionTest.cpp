// Callables kept inside the object or in kept blocks: they behave as std::function (calls, copies,
// moves, one destruction each) and, once the block stock exists, take nothing from the heap.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "platform/reactive/InplaceFunction.h"
#include "support/AllocationCounter.h"

namespace {

using Engine::InplaceFunction;

// Counts the live copies of a capture, to show each one is destroyed exactly once.
struct Tally {
    std::shared_ptr<int> live = std::make_shared<int>(0);
};

template <std::size_t Bytes>
struct Capture {
    std::shared_ptr<int> live;
    std::array<char, Bytes> payload{};
    explicit Capture(std::shared_ptr<int> counter) : live(std::move(counter)) { ++*live; }
    Capture(const Capture& other) : live(other.live), payload(other.payload) { ++*live; }
    Capture(Capture&& other) noexcept : live(other.live), payload(other.payload) { ++*live; }
    ~Capture() { --*live; }
    int operator()(int x) const { return x + static_cast<int>(payload.size()); }
};

template <std::size_t Bytes>
void BehavesAsAFunction() {
    Tally tally;
    {
        InplaceFunction<int(int)> f = Capture<Bytes>(tally.live);
        EXPECT_TRUE(f);
        EXPECT_EQ(f(1), 1 + static_cast<int>(Bytes));
        InplaceFunction<int(int)> copy = f;
        InplaceFunction<int(int)> moved = std::move(f);
        EXPECT_FALSE(f);
        EXPECT_EQ(copy(2), 2 + static_cast<int>(Bytes));
        EXPECT_EQ(moved(3), 3 + static_cast<int>(Bytes));
        EXPECT_EQ(*tally.live, 2) << "the copy and the moved-to function hold one each";
        copy = nullptr;
        EXPECT_EQ(*tally.live, 1);
    }
    EXPECT_EQ(*tally.live, 0) << "every copy was destroyed once";
}

TEST(InplaceFunction, SmallAndLargeCallablesBehaveAsStdFunction) {
    BehavesAsAFunction<8>();     // kept inside
    BehavesAsAFunction<200>();   // kept in a block
}

TEST(InplaceFunction, AnEmptyStdFunctionOrNullIsEmptyAndCallingItThrows) {
    const InplaceFunction<void()> fromEmpty = std::function<void()>();
    const InplaceFunction<void()> fromNull = nullptr;
    EXPECT_FALSE(fromEmpty);
    EXPECT_FALSE(fromNull);
    EXPECT_THROW(fromEmpty(), std::bad_function_call);
    const InplaceFunction<int()> wrapped = std::function<int()>([] { return 7; });
    EXPECT_EQ(wrapped(), 7);
}

TEST(InplaceFunction, LargeCapturesTakeNothingFromTheHeapOnceTheStockIsMade) {
    Tally tally;
    { InplaceFunction<int(int)> warm = Capture<200>(tally.live); }  // the block stock is made
    const std::uint64_t before = Engine::Testing::AllocationCount();
    for (int i = 0; i < 100; ++i) {
        InplaceFunction<int(int)> small = Capture<24>(tally.live);
        InplaceFunction<int(int)> large = Capture<200>(tally.live);
        InplaceFunction<int(int)> copy = large;
        EXPECT_EQ(small(0) + copy(0), 224);
    }
    EXPECT_EQ(Engine::Testing::AllocationCount() - before, 0u);
}

}  // namespace
