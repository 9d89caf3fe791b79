/*
 * Tracks which entity slots own a component, using a dense id list and a reverse index that must
 * always agree.
 */
#include "platform/ecs/Pool.h"

#include <algorithm>

namespace Engine::Ecs {

PoolBase::PoolBase(std::size_t typeIndex, std::string_view typeName, std::uint32_t entityCapacity)
    : typeIndex_(typeIndex), typeName_(typeName) {
    ownerIndex_.assign(entityCapacity, Detail::kNone);
    owners_.reserve(entityCapacity);
}

void PoolBase::AddOwner(std::uint32_t id) {
    if (id >= ownerIndex_.size()) {
        // Grow with headroom so a run of new ids does not resize every time.
        ownerIndex_.resize(std::max<std::size_t>(id + 1, ownerIndex_.size() * 2), Detail::kNone);
    }
    ownerIndex_[id] = static_cast<std::uint32_t>(owners_.size());
    owners_.push_back(id);
}

void PoolBase::RemoveOwner(std::uint32_t id) noexcept {
    const std::uint32_t index = ownerIndex_[id];
    const std::uint32_t last = owners_.back();
    owners_[index] = last;
    ownerIndex_[last] = index;
    owners_.pop_back();
    // Must come after the swap: when id is itself the last owner, the line that re-indexes last
    // has just written a valid index for it.
    ownerIndex_[id] = Detail::kNone;
}

}  // namespace Engine::Ecs
