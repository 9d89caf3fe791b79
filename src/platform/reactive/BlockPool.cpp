#include "platform/reactive/BlockPool.h"

#include <array>
#include <bit>
#include <mutex>
#include <new>

namespace Engine {

namespace {

constexpr std::size_t kSmallestBlock = 128;
// Per size class, 128 B to 8 KiB: the stock made with the first block. When a level's first cut
// takes a 1 KiB block for its work record, more than 32 of them are in use already.
constexpr std::array<int, 7> kStock = {64, 64, 64, 64, 8, 4, 4};

struct FreeBlock {
    FreeBlock* next;
};

class Pool {
public:
    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kStock.size()) return ::operator new(size);
        std::lock_guard lock(mutex_);
        if (!stocked_) Stock();
        if (FreeBlock* block = free_[c]) {
            free_[c] = block->next;
            return block;
        }
        return ::operator new(BlockSize(c));
    }

    void Give(void* block, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c >= kStock.size()) {
            ::operator delete(block);
            return;
        }
        std::lock_guard lock(mutex_);
        free_[c] = new (block) FreeBlock{free_[c]};
    }

private:
    static std::size_t ClassOf(std::size_t size) {
        const std::size_t block = std::bit_ceil(size < kSmallestBlock ? kSmallestBlock : size);
        return static_cast<std::size_t>(std::countr_zero(block / kSmallestBlock));
    }
    static std::size_t BlockSize(std::size_t c) { return kSmallestBlock << c; }

    void Stock() {
        stocked_ = true;
        for (std::size_t c = 0; c < kStock.size(); ++c) {
            for (int i = 0; i < kStock[c]; ++i) free_[c] = new (::operator new(BlockSize(c))) FreeBlock{free_[c]};
        }
    }

    std::mutex mutex_;
    std::array<FreeBlock*, kStock.size()> free_{};
    bool stocked_ = false;
};

// Never destroyed: a routine or tween owned by a static object may end after the statics are gone.
Pool& Blocks() {
    static Pool& pool = *new Pool;
    return pool;
}

}  // namespace

void* TakeBlock(std::size_t size) { return Blocks().Take(size); }

void GiveBlock(void* block, std::size_t size) noexcept { Blocks().Give(block, size); }

}  // namespace Engine
