#pragma once
// Small blocks kept for reuse: routines' coroutine frames and tweens live in them, so that the
// doors, gates, jumps and result screens that start them take nothing from the heap. Sizes are
// rounded up to a power of two from 128 bytes to 8 KiB (larger ones go to the heap); the first
// block taken makes a stock of every size, and a given-back block waits for the next taker. Any
// thread may take and give.
#include <cstddef>

namespace Engine {

void* TakeBlock(std::size_t size);
/// Gives back a block TakeBlock handed out for `size` bytes.
void GiveBlock(void* block, std::size_t size) noexcept;

/// An allocator over the kept blocks (std::allocate_shared, containers of a few elements).
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { GiveBlock(block, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace Engine
