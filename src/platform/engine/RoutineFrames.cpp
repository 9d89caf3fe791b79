// Where routines' coroutine frames live: blocks in size classes of powers of two, kept on free
// lists once a routine ends. The first frame fills every class with a few blocks, so the routines a
// level starts later (doors, gates) take nothing from the heap.
#include <array>
#include <bit>
#include <cstddef>
#include <mutex>
#include <new>

#include "platform/engine/Routine.h"

namespace Engine {

namespace {

constexpr std::size_t kSmallestBlock = 256;
constexpr std::size_t kClasses = 6;  // 256 B to 8 KiB; larger frames go to the heap
constexpr int kBlocksMadeAhead = 8;

struct FreeBlock {
    FreeBlock* next;
};

class FramePool {
public:
    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator new(size);
        std::lock_guard lock(mutex_);
        if (!filled_) Fill();
        if (FreeBlock* block = free_[c]) {
            free_[c] = block->next;
            return block;
        }
        return ::operator new(BlockSize(c));
    }

    void Give(void* frame, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) {
            ::operator delete(frame);
            return;
        }
        std::lock_guard lock(mutex_);
        free_[c] = new (frame) FreeBlock{free_[c]};
    }

private:
    static std::size_t ClassOf(std::size_t size) {
        const std::size_t block = std::bit_ceil(size < kSmallestBlock ? kSmallestBlock : size);
        return static_cast<std::size_t>(std::countr_zero(block / kSmallestBlock));
    }
    static std::size_t BlockSize(std::size_t c) { return kSmallestBlock << c; }

    void Fill() {
        filled_ = true;
        for (std::size_t c = 0; c < kClasses; ++c) {
            for (int i = 0; i < kBlocksMadeAhead; ++i) free_[c] = new (::operator new(BlockSize(c))) FreeBlock{free_[c]};
        }
    }

    std::mutex mutex_;
    std::array<FreeBlock*, kClasses> free_{};
    bool filled_ = false;
};

// Never destroyed: a routine owned by a static object may end after the statics are gone.
FramePool& Pool() {
    static FramePool& pool = *new FramePool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return Pool().Take(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { Pool().Give(frame, size); }

}  // namespace Engine
